/*
 * Packs fired alarms into fixed-size entries laid end to end and reads them back. Both directions
 * use the same offsets, so a change to one field's size moves those behind it and makes existing
 * files unreadable.
 */
#include "trading/alarm/fired_file.h"

#include <cstring>

namespace {

constexpr size_t kBitsAt = kAlarmRecordSize;
constexpr size_t kTimeAt = kBitsAt + sizeof(DWORD);
constexpr size_t kDayAt = kTimeAt + sizeof(SYSTEMTIME);
// The bits are at 296, the time at 300 and the day at 316, which makes an entry 320 bytes.
constexpr size_t kEntrySize = kDayAt + sizeof(PACKTIME);

}  // namespace

std::vector<BYTE> BuildFiredFile(const std::vector<FiredAlarm>& fired) {
  std::vector<BYTE> bytes;
  for (const FiredAlarm& alarm : fired) {
    // The copy below takes a fixed 296 bytes, so a record of another size is left out.
    if (alarm.record.size() != static_cast<size_t>(kAlarmRecordSize)) continue;
    const size_t at = bytes.size();
    bytes.resize(at + kEntrySize);
    std::memcpy(bytes.data() + at, alarm.record.data(), kAlarmRecordSize);
    std::memcpy(bytes.data() + at + kBitsAt, &alarm.triggerBits, sizeof alarm.triggerBits);
    std::memcpy(bytes.data() + at + kTimeAt, &alarm.triggerTime, sizeof alarm.triggerTime);
    std::memcpy(bytes.data() + at + kDayAt, &alarm.day, sizeof alarm.day);
  }
  return bytes;
}

std::vector<FiredAlarm> ParseFiredFile(const std::vector<BYTE>& bytes) {
  std::vector<FiredAlarm> fired;
  // The cap counts entries accepted, not entries read.
  for (size_t at = 0; at + kEntrySize <= bytes.size() && fired.size() < static_cast<size_t>(kMaxAlarms);
       at += kEntrySize) {
    FiredAlarm alarm{};
    alarm.record.assign(bytes.begin() + static_cast<ptrdiff_t>(at),
                        bytes.begin() + static_cast<ptrdiff_t>(at + kAlarmRecordSize));
    std::memcpy(&alarm.triggerBits, bytes.data() + at + kBitsAt, sizeof alarm.triggerBits);
    std::memcpy(&alarm.triggerTime, bytes.data() + at + kTimeAt, sizeof alarm.triggerTime);
    std::memcpy(&alarm.day, bytes.data() + at + kDayAt, sizeof alarm.day);
    // An entry without bits or a day is dropped, so a state built with day 0 does not survive a
    // write and read.
    if (alarm.triggerBits && alarm.day) fired.push_back(std::move(alarm));
  }
  return fired;
}
