// The view toolkit: quote fields by market type and class flag, the row
// sorts, block stepping and the text placement.
#include <gtest/gtest.h>

#include <cmath>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "marketdata/instruments/markets.h"
#include "marketdata/theme.h"
#include "marketdata/cache/tests/installation_tree.h"
#include "shell/view/child_view.h"
#include "shell/view/quote_fields.h"
#include "shell/view/sorts.h"

namespace {

class ViewBaseTest : public kxtest::InstallationTree {
 protected:
  // Market `m` of that type with one class and three instruments "B", "A", "C".
  TMarketData& AddMarket(int m, BYTE type, BYTE classFlag) {
    MKINFO info{};
    info.type = type;
    info.capacity = 8;
    info.classCount = 1;
    info.classes[0].flags = classFlag;
    std::strcpy(info.directory, "m");
    std::strcpy(info.extension, "m");
    gMarkets[m] = new TMarketData(m, info);
    gMarketCount = std::max(gMarketCount, m + 1);
    TMarketData& market = *gMarkets[m];
    market.count = 3;
    const char* codes[] = {"B", "A", "C"};
    for (int i = 0; i < 3; ++i) {
      std::strcpy(market.names[i].code, codes[i]);
      market.names[i].priceDivisor = 100;
    }
    return market;
  }
  static double Value(int m, int index, int id, DWORD* delivered) {
    double value = -99;
    *delivered = GetQuoteField(STKPTR(m, 0, index).Packed(), id, &value);
    return value;
  }
};

TEST_F(ViewBaseTest, QuoteFieldsFollowTheMarketTypeTheSideAndTheClassFlag) {
  TMarketData& plain = AddMarket(0, 1, 0);
  STKREAL& q = plain.quotes[1];
  q.prevClose = 1000;
  q.high = 1100;
  q.low = 900;
  q.bids[0] = {990, 5};
  q.asks[0] = {1010, 3};
  plain.infos[1].side = 0;
  TMarketData& futures = AddMarket(1, 2, 1);
  futures.quotes[1].prevClose = 1000;
  futures.quotes[1].bids[0] = {990, 5};
  AddMarket(2, 7, 0).quotes[1].prevClose = 1000;
  TMarketData& zero = AddMarket(3, 1, 0);
  zero.quotes[1].prevClose = 1000;
  zero.names[1].priceDivisor = 0;

  struct Case {
    int market, id;
    DWORD delivered;
    double value;
  };
  const Case cases[] = {
      {0, 6, 1, 10.0},   // last 0 shows the previous close
      {0, 10, 0, -99},   // last 0: no change
      {0, 11, 0, -99},
      {0, 12, 1, 20.0},  // the amplitude still shows
      {0, 13, 1, 1.0},   // no volume base: ratio 1
      {0, 16, 1, 0.0},   // long side delivered, also at price 0
      {0, 18, 0, -99},
      {0, 20, 1, 25.0},
      {0, 30, 0, -99},   // open-interest change only for types 2 and 7
      {0, 39, 0, -99},
      {1, 13, 0, -99},   // market type 2: no volume ratio
      {1, 30, 1, 0.0},   // info record not yet filled
      {1, 20, 0, -99},   // class flag: no order-book ratio, no depth
      {1, 28, 0, -99},
      {1, 25, 0, -99},   // ... and no bid in markets 0 and 1
      {2, 13, 1, 1.0},
      {2, 30, 1, 0.0},
      {3, 6, 0, -99},    // price divisor 0: no price
      {3, 2, 0, -99},
  };
  for (const Case& c : cases) {
    DWORD delivered = 9;
    const double value = Value(c.market, 1, c.id, &delivered);
    EXPECT_EQ(delivered, c.delivered) << "market " << c.market << " id " << c.id;
    if (c.delivered) EXPECT_DOUBLE_EQ(value, c.value) << "market " << c.market << " id " << c.id;
  }
  DWORD delivered = 0;
  gMarkets[1]->description.classes[0].flags = 0;
  EXPECT_DOUBLE_EQ(Value(1, 1, 25, &delivered), 9.9);
  EXPECT_EQ(std::string(QuoteColumnTitles[11]), "幅度%");
}

// Values a server sent as no number, or made of one, are no values.
TEST_F(ViewBaseTest, QuoteFieldsThatAreNoNumberAreNotDelivered) {
  TMarketData& futures = AddMarket(0, 2, 0);
  futures.infos[1].filled = 1;
  futures.infos[1].reference = NAN;  // as a quote snapshot stores it
  futures.quotes[1].amount = 500;
  futures.quotes[1].volume = INFINITY;
  futures.quotes[1].currentVolume = 3;
  futures.quotes[1].fastChange = -INFINITY;
  struct Case {
    int id;
    DWORD delivered;
    double value;
  };
  const Case cases[] = {{30, 0, 0.0}, {7, 0, 0.0}, {21, 0, 0.0}, {24, 1, 3.0}, {8, 1, 500.0}};
  for (const Case& c : cases) {
    DWORD delivered = 9;
    EXPECT_DOUBLE_EQ(Value(0, 1, c.id, &delivered), c.value) << c.id;
    EXPECT_EQ(delivered, c.delivered) << c.id;
  }
}

std::vector<int> Order(const std::vector<STKITEM>& rows) {
  std::vector<int> out;
  for (const STKITEM& row : rows) out.push_back(row.index);
  return out;
}

TEST_F(ViewBaseTest, RowSortsKeepEqualRowsAndPutUnknownInstrumentsLast) {
  AddMarket(0, 1, 0);
  std::vector<STKITEM> rows = {{0, 0, 2, 2, 0, 0}, {0, 0, 7, 0, 0, 0}, {0, 0, 0, 1, 0, 0}, {0, 0, 1, 1, 0, 0}};
  SortRowsByName(nullptr, rows.data(), 4, 1);
  EXPECT_EQ(Order(rows), (std::vector<int>{1, 0, 2, 7}));  // A, B, C, then the unknown index 7
  SortRowsByName(nullptr, rows.data(), 4, 0);
  EXPECT_EQ(Order(rows), (std::vector<int>{2, 0, 1, 7}));
  SortRowsByCode(nullptr, rows.data(), 4, 1);
  EXPECT_EQ(Order(rows), (std::vector<int>{7, 0, 1, 2}));  // orders 0, 1, 1, 2; equal ones kept

  std::vector<STKITEM> ranked = {{0, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0}, {0, 0, 2, 0, 0, 0}, {0, 0, 3, 0, 0, 0}};
  double keys[] = {3, 9, 1, 5};
  SortRowsByKey(nullptr, ranked.data(), keys, 4, 1);
  EXPECT_EQ(Order(ranked), (std::vector<int>{1, 3, 0, 2}));
  DWORD instruments[] = {10, 11, 12, 13, 14};
  double values[] = {1, 7, 3, 9, 5};
  SortInstrumentsByKey(nullptr, instruments, values, 5, 2, 1);
  EXPECT_EQ(instruments[0], 13u);
  EXPECT_EQ(instruments[1], 11u);
}

TEST_F(ViewBaseTest, TheUpDownColourComparesSigned) {
  gColorTable[18] = 1;
  gColorTable[19] = 2;
  gColorTable[20] = 3;
  EXPECT_EQ(PickUpDownColor(0, 5), 2u);
  EXPECT_EQ(PickUpDownColor(5, 5), 2u);
  EXPECT_EQ(PickUpDownColor(6, 5), 3u);
  EXPECT_EQ(PickUpDownColor(-1, 5), 1u);
  EXPECT_EQ(GetNextInstrumentInBlock(999, 42), 42u);
  EXPECT_EQ(GetPrevInstrumentInBlock(-1, 42), 42u);
}

}  // namespace
