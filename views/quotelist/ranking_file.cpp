/*
 * Reads a server ranking's answer file and turns each record into the sort key of the row at the
 * same place. The field decides the record's size, the formula and the key used when no record or
 * no usable base is there. Records and rows are matched by position alone, so the rows must still
 * be in the order in which they were sent. For one field the key is also written into the market's
 * quote table.
 */
#include "views/quotelist/ranking_file.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/files/clamped_integer.h"
#include "marketdata/instruments/markets.h"

namespace {

constexpr int kKeySize = 3;
constexpr int kSmallRecord = 11;
constexpr int kAmplitudeRecord = 15;
constexpr int kValueRecord = 8;
constexpr double kLastKey = 1e15;
constexpr double kVolumeBaseLow = 0.01;
constexpr double kVolumeBaseHigh = 100000000.0;

// The floats start at byte 3, which is not aligned, so they are copied out. Float 1 begins at byte
// 7 and float 2 at byte 11.
float FloatAt(const BYTE* record, int n) {
  float value;
  std::memcpy(&value, record + kKeySize + 4 * n, sizeof value);
  return value;
}

// 0 stands for an unknown instrument, so callers must test the result before dividing by it.
DWORD Divisor(const STKITEM& row) {
  const TMarketData* market = MarketAt(row.market);
  return market && market->names && row.index < market->count ? market->names[row.index].priceDivisor : 0;
}

const MKCLASS* ClassOf(const STKITEM& row) {
  const TMarketData* market = MarketAt(row.market);
  if (!market) return nullptr;
  const int cls = market->ClassOfInstrument(row.index);
  return cls >= 0 && cls < market->description.classCount ? &market->description.classes[cls] : nullptr;
}

// (last - previous close) x 100 / previous close of the first instrument of
// the row's market; 0 without a last price.
bool ReferenceChange(const STKITEM& row, double& change) {
  const TMarketData* market = MarketAt(row.market);
  if (!market || !market->quotes || market->capacity == 0) return false;
  const STKREAL& first = market->quotes[0];
  if (first.prevClose == 0) return false;
  // A last price of 10,200 against a previous close of 10,000 gives 2. With no last price yet the
  // change counts as 0 and the reference is still usable.
  change = first.last == 0 ? 0.0 : (static_cast<double>(first.last) - first.prevClose) * 100.0 / first.prevClose;
  return true;
}

// True when the whole part is not 0. A base such as 0.8 therefore counts as missing, which keeps
// the divisions below away from zero.
bool Truncates(double value) { return ClampedInteger<long long>(value) != 0; }

// The key of a whole record, or false to keep the default.
bool KeyOf(int field, const BYTE* record, const STKITEM& row, double reference, bool haveReference, double& key) {
  const double a = FloatAt(record, 0);
  const double b = FloatAt(record, 1);
  switch (field) {
    case 10: {
      const DWORD divisor = Divisor(row);
      if (!divisor) return false;
      key = (a - b) / divisor;
      return true;
    }
    case 11:
    case 21:
      if (!Truncates(b)) return false;
      key = (a - b) * 100 / b;
      return true;
    // The only formula with a third float: 1100, 1000 and a base of 1000 give 10 percent.
    case 12: {
      const double c = FloatAt(record, 2);
      if (!Truncates(c)) return false;
      key = (a - b) * 100 / c;
      return true;
    }
    case 13: {
      // Written as a negated range so that a NaN base is refused as well.
      if (!(b > kVolumeBaseLow && b < kVolumeBaseHigh)) return false;
      const MKCLASS* cls = ClassOf(row);
      const double minutes = cls ? cls->minutesPerDay : 0;
      const double elapsed = cls ? cls->elapsedMinute : 0;
      // The first float is set against the second, spread over the day's minutes: 240 minutes,
      // 3000, 12000 and elapsed minute 119 give 240 * 3000 / 12000 / 120 = 0.5. The added 1
      // prevents a division by zero at minute 0. Without a class the key is 0, not the default 1.
      key = minutes * a / b / (elapsed + 1);
      return true;
    }
    case 14:
      if (!haveReference || !Truncates(b)) return false;
      // The row's own percentage less that of its market's first instrument: up 5 against a
      // reference of 2 gives 3.
      key = (a - b) * 100 / b - reference;
      return true;
    case 20:
      // A total of 0, a negative one or NaN leaves the default. 300 against 100 gives 50.
      if (!(a + b > 0)) return false;
      key = (a - b) * 100 / (a + b);
      return true;
    default: {
      const DWORD divisor = Divisor(row);
      if (!divisor) return false;
      key = a / divisor;
      return true;
    }
  }
}

void StoreFastChange(const BYTE* record, double key) {
  TMarketData* market = MarketAt(record[0]);
  // The index is stored low byte first: bytes 34 and 12 in hex make 0x1234.
  const WORD index = static_cast<WORD>(record[1] | record[2] << 8);
  if (!market || !market->quotes || index >= market->count) return;
  // A key past the float's range is stored as the largest float of its sign.
  market->quotes[index].fastChange = static_cast<float>(std::clamp(key, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

}  // namespace

bool IsLocalSortField(int field) { return field == 0 || field == 1 || field == 9; }

bool IsUnsortedField(int field) { return field == 22 || field == 23 || (field >= 30 && field <= 33); }

int RankingRecordSize(int field) {
  // A size of 0 tells ReadRankingKeys that there is nothing to read, so each row gets its default
  // key.
  if (IsLocalSortField(field) || IsUnsortedField(field) || field < 0) return 0;
  switch (field) {
    case 10: case 11: case 13: case 14: case 20: case 21: return kSmallRecord;
    case 12: return kAmplitudeRecord;
    default: return kValueRecord;
  }
}

// The direction matters only for the fields of the default branch: 0 when it is set, else 1e15,
// far above ordinary prices and volumes.
double RankingDefaultKey(int field, bool directionSet) {
  switch (field) {
    case 12: case 20: case 21: return 0.0;
    case 13: return 1.0;
    default: return directionSet ? 0.0 : kLastKey;
  }
}

bool ReadRankingKeys(const char* path, int field, bool directionSet, const STKITEM* rows, int count, double* keys) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const int size = RankingRecordSize(field);
  BYTE record[kAmplitudeRecord];
  auto readWhole = [&] {
    DWORD got = 0;
    // At the end of a file ReadFile succeeds with fewer bytes, so the length is compared too and a
    // cut-off last record counts as none.
    return size > 0 && ReadFile(file, record, static_cast<DWORD>(size), &got, nullptr) && got == static_cast<DWORD>(size);
  };
  double reference = 0;
  const bool haveReference = count > 0 && field == 14 && ReferenceChange(rows[0], reference);
  bool more = size > 0 && (field != 14 || readWhole());
  for (int i = 0; i < count; ++i) {
    keys[i] = RankingDefaultKey(field, directionSet);
    // One record is used up per row even when its key is refused, or the later rows would take
    // their neighbours' values. After the first failed read no more are tried.
    if (!more || !(more = readWhole())) continue;
    double key = 0;
    // Infinite and NaN results are dropped because NaN compares false with everything and would
    // upset a sort.
    if (KeyOf(field, record, rows[i], reference, haveReference, key) && std::isfinite(key)) keys[i] = key;
    // A record without a base says the fast change is 0: the value shown
    // must not stay that of an older answer.
    if (field == 21) StoreFastChange(record, keys[i]);
  }
  CloseHandle(file);
  return true;
}

// GetTempPathA returns the size it needs when the buffer is too small, hence the second length
// test. Its path ends in a backslash, so the number can follow directly.
bool RankingAnswerPath(int number, char* out, int size) {
  char folder[MAX_PATH];
  const DWORD length = GetTempPathA(sizeof folder, folder);
  if (length == 0 || length >= sizeof folder) return false;
  const int written = std::snprintf(out, static_cast<size_t>(size), "%s%d.tmp", folder, number);
  return written > 0 && written < size;
}
