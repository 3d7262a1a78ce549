// The fired state of the alarms of the running trading day, kept beside the
// alarm list (whose file has no room for it) so that an alarm that rang on a
// trading day stays quiet through a restart on that day. ALARMDAY.SET: one
// entry per fired alarm, with no header: its ALARM.SET record
// (kAlarmRecordSize bytes, the same the list file writes), the trigger bits
// (u32), the trigger time (SYSTEMTIME, 16 bytes) and the date of the
// trading day it rang on (PACKTIME, u32).
#pragma once

#include <vector>

#include "foundation/files/packtime.h"
#include "trading/alarm/alarm_files.h"

constexpr char kFiredFile[] = "ALARMDAY.SET";

struct FiredAlarm {
  std::vector<BYTE> record;  // kAlarmRecordSize bytes
  DWORD triggerBits;
  SYSTEMTIME triggerTime;
  PACKTIME day;  // 0: no day to check (a state kept in memory)
};

std::vector<BYTE> BuildFiredFile(const std::vector<FiredAlarm>& fired);
// Whole entries only, at most kMaxAlarms; a stray tail is ignored.
std::vector<FiredAlarm> ParseFiredFile(const std::vector<BYTE>& bytes);
