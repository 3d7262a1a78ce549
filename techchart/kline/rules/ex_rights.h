// Ex-rights adjustment of a stock's bars: the weight records of the
// instrument's ".wgt" file, forward ("前复权") and backward ("后复权")
// adjustment of open, high, low and close, and the tip text of the events in
// a time range.
#pragma once

#include <cstdint>

#include "foundation/containers/bardata.h"

#pragma pack(push, 1)
// One ex-rights event; records are in ascending date order.
struct WeightRecord {
  PACKTIME date;
  DWORD bonusShares;    // per 10 shares, 1/10000 share (A)
  DWORD rightsShares;   // per 10 shares, 1/10000 share (B)
  DWORD rightsPrice;    // price units (C)
  DWORD cashDividend;   // per 10 shares, price units (D)
  DWORD capitalShares;  // per 10 shares, 1/10000 share (E)
  DWORD totalShares;    // after the event, 10,000 shares
  DWORD tradableShares;
  DWORD unused;
};
#pragma pack(pop)
static_assert(sizeof(WeightRecord) == 36, "a weight record is 36 bytes of the .wgt file");

// Adjusted prices, truncated toward zero; a negative result gives 0.
DWORD ExRightsForward(DWORD price, const WeightRecord& r);
DWORD ExRightsBackward(DWORD price, const WeightRecord& r);

// In place over bars oldest first: forward applies every record dated after
// a bar (newest first); backward applies every record dated on or before it.
void AdjustForward(BARDATA* bars, int count, const WeightRecord* weights, int weightCount);
void AdjustBackward(BARDATA* bars, int count, const WeightRecord* weights, int weightCount);

// Whether some record's date lies in [from, to].
bool HasWeightBetween(const WeightRecord* weights, int count, PACKTIME from, PACKTIME to);

// The text of at most three records dated in [from, to], lines "\r\n"
// separated; false when there is none. Prices are shown divided by `divisor`
// with `decimals` places.
bool WeightTipText(const WeightRecord* weights, int count, PACKTIME from, PACKTIME to, DWORD divisor, int decimals,
                   char* buffer, int capacity);

// Reads the whole records of a weight file into `out` (a partial tail is
// ignored); returns the count, 0 when the file is missing or empty, -1 when
// memory cannot be had.
class WeightTable {
 public:
  ~WeightTable();
  int Load(const char* path);
  void Clear() { count_ = 0; }
  const WeightRecord* Records() const { return records_; }
  int Count() const { return count_; }

 private:
  WeightRecord* records_ = nullptr;
  int capacity_ = 0;
  int count_ = 0;
};
