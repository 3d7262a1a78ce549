/*
 * Converts alarms and conditional orders between their structs and the byte images of the two list
 * files. Both parsers check the magic, work out a record count from the file's full length, cap
 * it, and stop early at a record the given bytes do not fully cover. Instruments are resolved
 * through the InstrumentNaming callbacks, and a record that cannot be resolved is kept as raw
 * bytes beside the parsed list. The builders write just the items passed to them, so those kept
 * bytes are not part of their output.
 */
#include "trading/alarm/alarm_files.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/instruments/markets.h"

namespace {

constexpr char kAlarmMagic[] = "ZTAS04";
constexpr char kOldAlarmMagic[] = "ZTAS03";
constexpr char kDealMagic[] = "ZTDL03";
// The literals' terminating zero is not stored, so six bytes are compared and written.
constexpr int kMagicSize = 6;

// A text field that may lack its terminator, copied into a terminated buffer.
template <size_t N>
void ReadField(const BYTE* field, char (&out)[N]) {
  // The scan stops at N - 1, so a field without a terminator loses its last byte: a 7-byte code
  // gives at most 6 characters.
  const size_t length = strnlen(reinterpret_cast<const char*>(field), N - 1);
  std::memcpy(out, field, length);
  out[length] = '\0';
}

bool HasMagic(const std::vector<BYTE>& bytes, const char* magic) {
  // The size test must come first, or memcmp would read past the end of a shorter buffer.
  return bytes.size() >= kMagicSize && std::memcmp(bytes.data(), magic, kMagicSize) == 0;
}

// The largest price an instrument can show: a 32-bit price with divisor 1.
constexpr double kLargestPrice = 4294967295.0;

bool CodeWithin(SHORT code, int last) { return code >= 0 && code <= last; }
bool PriceWithin(float value, bool positive) {
  // A NaN or infinity fails here, so an unset threshold is out of range for an order. The upper
  // bound is compared as a double, which holds 4294967295 exactly.
  return std::isfinite(value) && (positive ? value > 0 : value >= 0) && value <= kLargestPrice;
}

long long RecordsIn(long long fileSize, int header, int record, int limit) {
  if (fileSize <= header) return 0;
  // The division drops a partial last record: 700 bytes with a 10-byte header and 296-byte records
  // give 690 / 296 = 2.
  return std::min<long long>((fileSize - header) / record, limit);
}

bool RecordsPastLimit(long long fileSize, int header, int record, int limit) {
  // Counts whole records as RecordsIn does, so a stray tail behind the last permitted record does
  // not set the flag.
  return fileSize > header && (fileSize - header) / record > limit;
}

}  // namespace

InstrumentNaming MarketNaming() {
  InstrumentNaming naming;
  naming.find = [](const char* marketName, const char* code, STKPTR& out) {
    TMarketData* market = FindMarketByName(marketName);
    if (!market) return false;
    const STKNAME* name = market->FindInstrument(code);
    // On failure `out` keeps its earlier value.
    if (!name) return false;
    out = STKPTR(market->market, 0, name->index);
    return true;
  };
  naming.name = [](STKPTR instrument, char (&marketName)[kMarketNameField], char (&code)[kCodeField]) {
    const TMarketData* market = MarketAt(instrument.market);
    const STKNAME* name = GetInstrument(instrument);
    // Both lookups come before the first write, so a failure leaves the caller's buffers
    // untouched; BuildAlarmFile then stores blank names.
    if (!market || !name) return false;
    ReadField(reinterpret_cast<const BYTE*>(market->description.directory), marketName);
    ReadField(reinterpret_cast<const BYTE*>(name->code), code);
    return true;
  };
  return naming;
}

AlarmFileContents ParseAlarmFile(const std::vector<BYTE>& bytes, long long fileSize, const InstrumentNaming& naming,
                                 const std::function<bool(const char*)>& waveExists) {
  AlarmFileContents contents;
  // No bytes and no length stay kMissing, while no bytes with a positive length go on to kUnknown.
  if (bytes.empty() && fileSize <= 0) return contents;
  int recordSize;
  if (HasMagic(bytes, kAlarmMagic)) {
    contents.magic = AlarmFileContents::Magic::kCurrent;
    recordSize = kAlarmRecordSize;
  } else if (HasMagic(bytes, kOldAlarmMagic)) {
    contents.magic = AlarmFileContents::Magic::kOld;
    recordSize = kOldAlarmRecordSize;
  } else {
    contents.magic = AlarmFileContents::Magic::kUnknown;
    return contents;
  }
  const long long n = RecordsIn(fileSize, kAlarmHeaderSize, recordSize, kMaxAlarms);
  contents.pastLimit = RecordsPastLimit(fileSize, kAlarmHeaderSize, recordSize, kMaxAlarms);
  // A file with a header but no whole record leaves hasSwitches false, even if the word is there.
  if (n <= 0 || bytes.size() < static_cast<size_t>(kAlarmHeaderSize)) return contents;
  contents.hasSwitches = true;
  std::memcpy(&contents.switches, bytes.data() + kMagicSize, sizeof contents.switches);
  for (long long i = 0; i < n; ++i) {
    const size_t at = kAlarmHeaderSize + static_cast<size_t>(i) * recordSize;
    if (at + recordSize > bytes.size()) break;  // a short read ends the list
    const BYTE* record = bytes.data() + at;
    char market[kMarketNameField];
    char code[kCodeField];
    ReadField(record, market);
    ReadField(record + kMarketNameField, code);
    STKPTR instrument;
    if (!naming.find || !naming.find(market, code, instrument)) {
      const size_t kept = contents.unfound.size();
      // An old 36-byte record is widened with zeros to 296, which gives it an empty sound path and
      // keeps the buffer a whole number of current records.
      contents.unfound.resize(kept + kAlarmRecordSize, 0);
      std::memcpy(contents.unfound.data() + kept, record, static_cast<size_t>(recordSize));
      continue;
    }
    AlarmData alarm = EmptyAlarm(instrument);
    // The names take 9 + 7 = 16 bytes. The five limits are copied as one block, so they must stay
    // adjacent and in this order in AlarmData; unset limits keep their bit pattern.
    std::memcpy(&alarm.priceUpper, record + 16, 5 * sizeof(float));
    // An old record ends at byte 36, so reading a path there would run into the next record.
    if (recordSize == kAlarmRecordSize) {
      ReadField(record + 36, alarm.soundPath);
      if (alarm.soundPath[0] && !(waveExists && waveExists(alarm.soundPath))) alarm.soundPath[0] = '\0';
    }
    contents.alarms.push_back(alarm);
  }
  return contents;
}

std::vector<BYTE> BuildAlarmFile(const AlarmData* alarms, int count, DWORD switches, const InstrumentNaming& naming) {
  // A negative count is treated as zero and gives a header alone.
  std::vector<BYTE> bytes(kAlarmHeaderSize + static_cast<size_t>(std::max(count, 0)) * kAlarmRecordSize, 0);
  std::memcpy(bytes.data(), kAlarmMagic, kMagicSize);
  std::memcpy(bytes.data() + kMagicSize, &switches, sizeof switches);
  for (int i = 0; i < count; ++i) {
    BYTE* record = bytes.data() + kAlarmHeaderSize + static_cast<size_t>(i) * kAlarmRecordSize;
    // Zeroed so that the bytes behind a short name, or a name not found, are written as zeros.
    char market[kMarketNameField] = {};
    char code[kCodeField] = {};
    if (naming.name) naming.name(alarms[i].instrument, market, code);
    std::memcpy(record, market, kMarketNameField);
    std::memcpy(record + kMarketNameField, code, kCodeField);
    std::memcpy(record + 16, &alarms[i].priceUpper, 5 * sizeof(float));
    std::memcpy(record + 36, alarms[i].soundPath, kSoundPathSize);
    // Ends the path even when the alarm's buffer is full.
    record[36 + kSoundPathSize - 1] = 0;
  }
  return bytes;
}

DealFileContents ParseDealFile(const std::vector<BYTE>& bytes, long long fileSize, const InstrumentNaming& naming,
                               DWORD now) {
  DealFileContents contents;
  if (!HasMagic(bytes, kDealMagic)) return contents;
  contents.known = true;
  // The count comes from the full length, since `bytes` may hold less than the file; the check in
  // the loop covers that case.
  const long long n = RecordsIn(fileSize, kDealHeaderSize, kDealRecordSize, kMaxLoadedDeals);
  contents.pastLimit = RecordsPastLimit(fileSize, kDealHeaderSize, kDealRecordSize, kMaxLoadedDeals);
  for (long long i = 0; i < n; ++i) {
    const size_t at = kDealHeaderSize + static_cast<size_t>(i) * kDealRecordSize;
    if (at + kDealRecordSize > bytes.size()) break;
    DealData_Save saved;
    std::memcpy(&saved, bytes.data() + at, sizeof saved);
    DealData deal;
    // The image still holds the instrument numbers from when it was saved. They are replaced below
    // by the ones found by name.
    std::memcpy(static_cast<void*>(&deal), saved.image, sizeof deal);
    char market[kMarketNameField];
    char code[kCodeField];
    ReadField(reinterpret_cast<const BYTE*>(saved.market1), market);
    ReadField(reinterpret_cast<const BYTE*>(saved.code1), code);
    const auto keep = [&] {
      contents.unfound.insert(contents.unfound.end(), bytes.begin() + static_cast<long>(at),
                              bytes.begin() + static_cast<long>(at + kDealRecordSize));
    };
    STKPTR first;
    if (!naming.find || !naming.find(market, code, first)) {
      keep();
      continue;
    }
    STKPTR second(0, 0, 0);
    ReadField(reinterpret_cast<const BYTE*>(saved.market2), market);
    ReadField(reinterpret_cast<const BYTE*>(saved.code2), code);
    // Looked up for every kind, but a failure matters only to two-legged orders; a price order
    // goes on with a zero second instrument.
    const bool secondFound = naming.find(market, code, second);
    // A two-legged order without its second instrument has no key to watch.
    if (deal.TwoLegged() && !secondFound) {
      keep();
      continue;
    }
    // The callback may have written to `second` before it failed.
    if (!secondFound) second = STKPTR(0, 0, 0);
    // Tested after the instruments, so an order that fails both ways is kept once and not counted
    // in outOfRange.
    if (!DealInRange(deal)) {
      // Perhaps a newer program's order: never run, but written back as read.
      ++contents.outOfRange;
      keep();
      continue;
    }
    deal.instrument1 = first;
    deal.instrument2 = second;
    std::memset(deal.runTime, 0, sizeof deal.runTime);
    // The tick shares its four bytes with side2 and openClose2. That is harmless here because
    // DealInRange admits the sending state for price orders only.
    if (deal.state == kDealSending) deal.SetLastBatchTick(now);
    contents.deals.push_back(deal);
  }
  return contents;
}

bool DealInRange(const DealData& d) {
  // The kind is checked first because it decides below which of the remaining fields are tested.
  if (d.kind < kDealPrice || d.kind > kDealRatio || !CodeWithin(d.state, kDealSending) || !CodeWithin(d.confirm, 1))
    return false;
  if (!CodeWithin(d.side1, 1) || !CodeWithin(d.openClose1, 2) || d.lots1 > kMaxDealLots || !CodeWithin(d.compare, 1))
    return false;
  if (d.kind == kDealPrice) {
    if (d.lots1 == 0 || !CodeWithin(d.priceSource, 2) || !CodeWithin(d.orderPriceMode, 2) || !CodeWithin(d.batch, 1))
      return false;
    // The order price must be above zero only when it is the specified price (mode 2); in the
    // other modes zero passes too.
    if (!PriceWithin(d.triggerValue, true) || !PriceWithin(d.orderPrice, d.orderPriceMode == 2)) return false;
    // Batch fields count only when batches are in use: an armed order with batch 0 and interval 0
    // passes, one with batch 1 and interval 4 fails.
    const bool batches = d.batch == 1 || d.state == kDealSending;
    return !batches || (d.batchLots >= 1 && d.batchLots <= kMaxDealLots && d.batchInterval >= kMinBatchInterval &&
                        d.batchInterval <= kMaxBatchInterval);
  }
  // Two-legged: only price orders send batches; the adjustment is a signed amount.
  if (!CodeWithin(d.side2, 1) || !CodeWithin(d.openClose2, 2) || d.lots2 > kMaxDealLots ||
      (d.lots1 == 0 && d.lots2 == 0) || !CodeWithin(d.orderPriceMode, 1) || d.state == kDealSending)
    return false;
  // A ratio's trigger must be above zero, while a spread's may be zero but not negative. The
  // adjustment may have either sign, so -2.5 passes.
  return PriceWithin(d.triggerValue, d.kind == kDealRatio) && std::isfinite(d.orderPrice) &&
         std::fabs(d.orderPrice) <= kLargestPrice;
}

DealData_Save SaveFormOf(const DealData& deal, const InstrumentNaming& naming, bool withSecond) {
  DealData_Save saved;
  std::memset(&saved, 0, sizeof saved);
  std::memcpy(saved.image, static_cast<const void*>(&deal), sizeof saved.image);
  // Without a naming callback both name pairs stay blank and only the image is filled.
  if (naming.name) {
    naming.name(deal.instrument1, saved.market1, saved.code1);
    if (withSecond && !naming.name(deal.instrument2, saved.market2, saved.code2)) {
      // Clears whatever a failed lookup may have written, so an unknown second instrument is
      // stored as blank.
      std::memset(saved.market2, 0, sizeof saved.market2);
      std::memset(saved.code2, 0, sizeof saved.code2);
    }
  }
  return saved;
}

std::vector<BYTE> BuildDealFile(const DealData* deals, int count, const InstrumentNaming& naming) {
  std::vector<BYTE> bytes(kDealHeaderSize + static_cast<size_t>(std::max(count, 0)) * kDealRecordSize, 0);
  std::memcpy(bytes.data(), kDealMagic, kMagicSize);
  for (int i = 0; i < count; ++i) {
    const DealData_Save saved = SaveFormOf(deals[i], naming, true);
    // Order i starts at 6 + 104 * i, so order 3 is at byte 318.
    std::memcpy(bytes.data() + kDealHeaderSize + static_cast<size_t>(i) * kDealRecordSize, &saved, sizeof saved);
  }
  return bytes;
}
