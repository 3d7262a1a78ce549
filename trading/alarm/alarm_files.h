// The byte forms of the two list files: ALARM.SET ("ZTAS04", switches word,
// 296-byte alarms; the older "ZTAS03" with 36-byte alarms is read too) and
// DEALLIST.SET ("ZTDL03", 104-byte orders). Items travel by market name and
// instrument code, so that they are found again after the name tables change.
#pragma once

#include <functional>
#include <vector>

#include "trading/alarm/alarm_records.h"

// How items find their instruments: by market name and code (false when
// either is unknown), and the other way round (false when the instrument is
// not in a loaded name table).
struct InstrumentNaming {
  std::function<bool(const char* market, const char* code, STKPTR& out)> find;
  std::function<bool(STKPTR instrument, char (&market)[kMarketNameField], char (&code)[kCodeField])> name;
};
// Over the loaded markets (directory names and name tables).
InstrumentNaming MarketNaming();

constexpr int kAlarmHeaderSize = 10;
constexpr int kAlarmRecordSize = 296;
constexpr int kOldAlarmRecordSize = 36;
constexpr int kDealHeaderSize = 6;
constexpr int kDealRecordSize = 104;
constexpr DWORD kSoundSwitchBit = 1;
constexpr DWORD kPopUpSwitchBit = 2;

struct AlarmFileContents {
  enum class Magic { kMissing, kUnknown, kCurrent, kOld } magic = Magic::kMissing;
  bool hasSwitches = false;  // a file with records carries the switches word
  DWORD switches = 0;
  std::vector<AlarmData> alarms;  // found instruments only, armed, at most 100
  // The records, in the current form, of the alarms whose instrument is not in
  // the loaded name tables: kept as they are, so that the next save does not
  // lose what a name table cut short or a market not loaded hid.
  std::vector<BYTE> unfound;
  bool pastLimit = false;  // the file holds more records than a load reads
};
// `bytes` is the file's start (kAlarmHeaderSize + 100 records is enough);
// `fileSize` its full length. A wave path is kept only when `waveExists`
// says so.
AlarmFileContents ParseAlarmFile(const std::vector<BYTE>& bytes, long long fileSize, const InstrumentNaming& naming,
                                 const std::function<bool(const char*)>& waveExists);
std::vector<BYTE> BuildAlarmFile(const AlarmData* alarms, int count, DWORD switches, const InstrumentNaming& naming);

struct DealFileContents {
  bool known = false;  // the magic was read and is "ZTDL03"
  std::vector<DealData> deals;
  int outOfRange = 0;  // orders not listed for a field the wizard never writes
  // The records of the orders not listed (instruments not found, a field out
  // of range), as read: the next save writes them back.
  std::vector<BYTE> unfound;
  bool pastLimit = false;  // the file holds more records than a load reads
};
// Orders whose first instrument, or (two-legged kinds) second instrument, is
// unknown are not listed but kept in `unfound`; so are orders with a field out
// of the range the order wizard writes (DealInRange), counted; at most
// kMaxLoadedDeals are read. Run-time
// bytes are zeroed and orders sending batches restart their interval at `now`.
DealFileContents ParseDealFile(const std::vector<BYTE>& bytes, long long fileSize, const InstrumentNaming& naming,
                               DWORD now);
// Kind, state, sides, open/close codes, lots, price choices, batches and
// thresholds within what the wizard writes; every float finite. A placed
// order's split halves (one leg without lots) are in range.
bool DealInRange(const DealData& deal);
std::vector<BYTE> BuildDealFile(const DealData* deals, int count, const InstrumentNaming& naming);
// One order in its file form (also the record of the placed-order log): a
// zero-filled record with the image and the names of its instruments; the
// second only when `withSecond` and it is known.
DealData_Save SaveFormOf(const DealData& deal, const InstrumentNaming& naming, bool withSecond);
