// The user's rights as the login granted them (markets by instrument class,
// news types) and the news-type table of ..\CFG\NewsType.ini.
#pragma once

#include "feed/login/dsinfo.h"

constexpr int kNewsTypeRows = 32;
constexpr int kNewsTypeRowSize = 36;
constexpr int kNewsTypeNameSize = 32;
constexpr int kMaxNewsTypesRead = 28;

struct NewsTypeRow {
  char name[kNewsTypeNameSize];
  DWORD id;
};
static_assert(sizeof(NewsTypeRow) == kNewsTypeRowSize);

class RightsTable {
 public:
  // Nothing granted.
  RightsTable();
  void Grant(const BYTE (&market)[kMarketRightsSize], const BYTE (&news)[kNewsRightsSize]);
  // Markets 0-47 by classes 0-14; bit market * 16 + class from the top bit of byte 0.
  bool HasMarketRight(unsigned market, unsigned cls) const;
  // News types 1-128.
  bool HasNewsRight(unsigned type) const;
  // The news right of the first row named exactly `name`.
  bool HasNewsTypeRight(const char* name) const;
  // Rows from [NEWSTYPE] ID100 to ID127, non-empty names only, in id order.
  void LoadNewsTypes();
  const NewsTypeRow& NewsType(int row) const { return newsTypes_[row]; }

 private:
  bool Bit(const BYTE* bits, unsigned n) const { return (bits[n / 8] & (0x80 >> (n % 8))) != 0; }
  BYTE market_[kMarketRightsSize];
  BYTE news_[kNewsRightsSize];
  NewsTypeRow newsTypes_[kNewsTypeRows];
};
