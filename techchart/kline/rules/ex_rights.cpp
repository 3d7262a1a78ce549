/*
 * Loads a stock's ex-rights records, rewrites bar prices to allow for the events, and finds and
 * describes the events in a time range. Records must be in ascending date order, because the
 * adjustment loops and the binary searches rely on it. Adjustment overwrites the bars, so a second
 * run on the same bars applies the events twice.
 */
#include "techchart/kline/rules/ex_rights.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/win/winapi.h"

#include "techchart/kline/rules/chart_geometry.h"

namespace {

constexpr double kShareUnit = 10000.0;
constexpr int kMaxTipRecords = 3;
constexpr int kGrowRecords = 31;
// More events than any stock ever had: a file this long is damaged.
constexpr DWORD kMaxRecords = 1 << 20;

// The number of shares that 10 old ones turn into: a bonus of 30000 units is 3 shares and gives
// 13.
double SharesFactor(const WeightRecord& r) {
  return 10 + r.bonusShares / kShareUnit + r.rightsShares / kShareUnit + r.capitalShares / kShareUnit;
}

DWORD ToPrice(double value) {
  // The negated test also sends NaN to 0, and the upper bound matters because converting an
  // out-of-range double to DWORD is undefined.
  if (!(value > 0)) return 0;
  if (value >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<DWORD>(value);
}

template <typename F>
void AdjustPrices(BARDATA& bar, const WeightRecord& r, F f) {
  bar.open = f(bar.open, r);
  bar.high = f(bar.high, r);
  bar.low = f(bar.low, r);
  bar.close = f(bar.close, r);
}

bool Append(char* buffer, int capacity, int& length, const char* piece) {
  const int n = static_cast<int>(std::strlen(piece));
  if (length + n >= capacity) return false;
  std::memcpy(buffer + length, piece, static_cast<size_t>(n) + 1);
  length += n;
  return true;
}

}  // namespace

// Spreads the holding's value after the event over its new share count: price 1300 with 3 bonus
// shares and a dividend of 650 gives (13000 - 650) / 13 = 950.
DWORD ExRightsForward(DWORD price, const WeightRecord& r) {
  return ToPrice((10.0 * price + static_cast<double>(r.rightsPrice) * r.rightsShares / kShareUnit -
                  r.cashDividend) /
                 SharesFactor(r));
}

// Solves the forward formula for the old price: 950 gives (13 * 950 + 650) / 10 = 1300, exact here
// but otherwise subject to truncation.
DWORD ExRightsBackward(DWORD price, const WeightRecord& r) {
  return ToPrice((SharesFactor(r) * price - static_cast<double>(r.rightsPrice) * r.rightsShares / kShareUnit +
                  r.cashDividend) /
                 10.0);
}

void AdjustForward(BARDATA* bars, int count, const WeightRecord* weights, int weightCount) {
  if (!bars || count <= 0 || !weights || weightCount <= 0) return;
  // Walking from the newest record lets the inner loop stop at the first one not after the bar; a
  // bar on the event date itself stays unadjusted by that event.
  for (int b = 0; b < count; ++b)
    for (int w = weightCount - 1; w >= 0 && CompareDate(weights[w].date, bars[b].time) > 0; --w)
      AdjustPrices(bars[b], weights[w], ExRightsForward);
}

void AdjustBackward(BARDATA* bars, int count, const WeightRecord* weights, int weightCount) {
  if (!bars || count <= 0 || !weights || weightCount <= 0) return;
  // Counts the records dated up to the current bar and never moves back, which is why the bars
  // must be oldest first.
  int i = 0;
  for (int b = 0; b < count; ++b) {
    while (i < weightCount && CompareDate(weights[i].date, bars[b].time) <= 0) ++i;
    // Undoes the newest event first, since each step yields the price before that event, which the
    // earlier one then takes.
    for (int w = i - 1; w >= 0; --w) AdjustPrices(bars[b], weights[w], ExRightsBackward);
  }
}

bool HasWeightBetween(const WeightRecord* weights, int count, PACKTIME from, PACKTIME to) {
  if (!weights || count <= 0) return false;
  if (to < weights[0].date || from > weights[count - 1].date) return false;
  // Records on the 5th and 9th with a range of the 6th to the 8th pass the check above; the search
  // then lands on the 9th, which is too late.
  const int s = static_cast<int>(
      std::partition_point(weights, weights + count, [&](const WeightRecord& r) { return r.date < from; }) - weights);
  return s < count && (weights[s].date == from || weights[s].date <= to);
}

bool WeightTipText(const WeightRecord* weights, int count, PACKTIME from, PACKTIME to, DWORD divisor, int decimals,
                   char* buffer, int capacity) {
  if (!buffer || capacity <= 0) return false;
  buffer[0] = 0;
  if (!weights || count <= 0) return false;
  if (to < weights[0].date || from > weights[count - 1].date) return false;
  const int s = static_cast<int>(
      std::partition_point(weights, weights + count, [&](const WeightRecord& r) { return r.date < from; }) - weights);
  const int e = static_cast<int>(
      std::partition_point(weights, weights + count, [&](const WeightRecord& r) { return r.date <= to; }) - weights) - 1;
  const double div = divisor ? divisor : 1;
  int length = 0;
  char piece[128];
  char number[64];
  bool room = true;
  for (int i = s, written = 0; room && i <= e && written < kMaxTipRecords; ++i, ++written) {
    const WeightRecord& r = weights[i];
    // Once a piece fails to fit, later ones are refused too, so the text is cut short but never
    // has a hole.
    const auto put = [&](const char* text) { return room && (room = Append(buffer, capacity, length, text)); };
    if (written > 0) put("\r\n");
    std::snprintf(piece, sizeof piece, "除权日 %04u-%02u-%02u\r\n", PackYear(r.date), PackMonth(r.date), PackDay(r.date));
    put(piece);
    if (r.bonusShares) {
      std::snprintf(piece, sizeof piece, "每10股送%.3f股\r\n", r.bonusShares / kShareUnit);
      put(piece);
    }
    if (r.rightsShares) {
      std::snprintf(piece, sizeof piece, "每10股配%.3f股\r\n", r.rightsShares / kShareUnit);
      put(piece);
    }
    if (r.rightsPrice) {
      FormatFixed(number, sizeof number, r.rightsPrice / div, decimals);
      std::snprintf(piece, sizeof piece, "配股价%s元\r\n", number);
      put(piece);
    }
    if (r.cashDividend) {
      FormatFixed(number, sizeof number, r.cashDividend / div, decimals);
      std::snprintf(piece, sizeof piece, "每10股送红利%s元\r\n", number);
      put(piece);
    }
    if (r.capitalShares) {
      std::snprintf(piece, sizeof piece, "每10股转增%.3f股\r\n", r.capitalShares / kShareUnit);
      put(piece);
    }
    // A record with no price effect shows the share capital after the event instead.
    if (!r.bonusShares && !r.rightsShares && !r.rightsPrice && !r.cashDividend && !r.capitalShares) {
      if (r.tradableShares) {
        std::snprintf(piece, sizeof piece, "上市后流通股本%u万股\r\n", r.tradableShares);
        put(piece);
      }
      if (r.totalShares) {
        std::snprintf(piece, sizeof piece, "上市后总股本%u万股\r\n", r.totalShares);
        put(piece);
      }
    }
  }
  if (length < 2) return length > 0;
  if (buffer[length - 2] == '\r' && buffer[length - 1] == '\n') buffer[length - 2] = 0;
  return true;
}

WeightTable::~WeightTable() { delete[] records_; }

// Pointers taken from Records() may dangle after this call, as a larger file replaces the array.
int WeightTable::Load(const char* path) {
  count_ = 0;
  HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return 0;
  const DWORD size = GetFileSize(f, nullptr);
  const DWORD count = size == INVALID_FILE_SIZE ? 0 : size / sizeof(WeightRecord);
  if (count == 0 || count > kMaxRecords) {
    CloseHandle(f);
    return 0;
  }
  if (!records_ || capacity_ < static_cast<int>(count)) {
    delete[] records_;
    capacity_ = 0;
    records_ = new (std::nothrow) WeightRecord[count + kGrowRecords];
    if (!records_) {
      CloseHandle(f);
      return -1;
    }
    capacity_ = static_cast<int>(count) + kGrowRecords;
  }
  DWORD read = 0;
  if (!ReadFile(f, records_, count * sizeof(WeightRecord), &read, nullptr)) read = 0;
  CloseHandle(f);
  // Counts the bytes actually read, so a short or failed read exposes no unfilled records.
  count_ = static_cast<int>(read / sizeof(WeightRecord));
  return count_;
}
