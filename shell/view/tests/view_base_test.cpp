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

// Every field through the states of a trading day. The tested instrument
// (index 1) and the market's reference (index 0) in one of five quote states,
// under a clock state: the quote states set every field, the clock states
// only the volume ratio, which must count the minutes of the day the quote
// stands for.
TEST_F(ViewBaseTest, EveryQuoteFieldInEveryStateOfTheDay) {
  using kxtest::ClassLayout;
  using kxtest::kNightMarketOffset;
  constexpr double kMissing = -99;
  constexpr float kVolume = 600;
  constexpr float kBase = 300;  // a whole day's ratio is 600 / 300
  enum QuoteState { kTraded, kBeforeFirstTrade, kReferenceUntraded, kNoPreviousClose, kDayJustChanged };
  const auto setQuotes = [&](TMarketData& market, QuoteState state) {
    STKREAL& reference = market.quotes[0];
    STKREAL& q = market.quotes[1];
    reference = STKREAL{};
    q = STKREAL{};
    std::fill_n(market.recentPrices, 2 * kRecentPriceSlots, 0);
    market.infos[1] = STKINFO{1, 0, 1000, 980, 1050, 0, 0, kBase};
    if (state == kDayJustChanged) return;  // the roll zeroed the quotes
    reference.prevClose = 2000;
    if (state != kReferenceUntraded) reference.last = 2040;  // +2 %
    q.prevClose = state == kNoPreviousClose ? 0 : 1000;
    q.receiveTime = 9 << 12 | 30 << 6;
    if (state == kBeforeFirstTrade) return;
    q.open = 1005;
    q.high = 1020;
    q.low = 990;
    q.last = 1010;
    q.volume = kVolume;
    q.amount = 500000;
    q.currentVolume = 2;
    q.fastChange = 0.5f;
    q.bids[0] = {1009, 5};
    q.asks[0] = {1011, 3};
    market.recentPrices[kRecentPriceSlots] = 1008;
    market.recentPrices[kRecentPriceSlots + 1] = 1007;
  };
  // Field 13 (the ratio) comes from the clock states; field 31 is compared raw.
  constexpr double M = kMissing;
  struct Row {
    QuoteState state;
    double fields[kQuoteFieldCount];
  };
  const Row rows[] = {
      {kTraded, {M, M, 10, 10.05, 10.2, 9.9, 10.1, 600, 500000, M, 0.1, 1, 3, 0, -1, 10, 10.5, 9.8, M, M,
                 25, 0.5, M, M, 2, 10.09, 10.11, M, 5, 3, M, 0, M, M, 10.08, 10.07, M, M, M}},
      // No trade yet: no change, no strength, no book; the last shows the previous close.
      {kBeforeFirstTrade, {M, M, 10, 0, 0, 0, 10, 0, 0, M, M, M, 0, 0, M, 10, 10.5, 9.8, M, M,
                           M, 0, M, M, 0, M, M, M, 0, 0, M, 0, M, M, M, M, M, M, M}},
      // The reference has not traded: it has not changed.
      {kReferenceUntraded, {M, M, 10, 10.05, 10.2, 9.9, 10.1, 600, 500000, M, 0.1, 1, 3, 0, 1, 10, 10.5, 9.8, M, M,
                            25, 0.5, M, M, 2, 10.09, 10.11, M, 5, 3, M, 0, M, M, 10.08, 10.07, M, M, M}},
      // No previous close: no change, no change percent, no strength.
      {kNoPreviousClose, {M, M, 0, 10.05, 10.2, 9.9, 10.1, 600, 500000, M, M, M, M, 0, M, 10, 10.5, 9.8, M, M,
                          25, 0.5, M, M, 2, 10.09, 10.11, M, 5, 3, M, 0, M, M, 10.08, 10.07, M, M, M}},
      {kDayJustChanged, {M, M, 0, 0, 0, 0, 0, 0, 0, M, M, M, M, 0, M, 10, 10.5, 9.8, M, M,
                         M, 0, M, M, 0, M, M, M, 0, 0, M, 0, M, M, M, M, M, M, M}},
  };
  // A Beijing-time class with a night session to midnight, rolling at 08:30,
  // and a class whose night session runs past China midnight on a market
  // clock 21 hours behind Beijing (21:00-01:00 and 09:00-15:00 Beijing on one
  // market date), rolling at 20:40 Beijing.
  const ClassLayout beijing{{{540, 690}, {810, 930}, {1200, 1440}}, 510};  // 510 minutes a day
  const ClassLayout night{{{0, 240}, {720, 795}, {810, 870}, {990, 1080}}, 1420};  // 465 minutes a day
  struct Clock {
    const char* name;
    int hourOffset;
    ClassLayout layout;
    int day, hour, minute;  // UTC, December 2026: the 10th is a Thursday
    double tradedRatio;     // of 600 lots against a base of 300
  };
  const Clock clocks[] = {
      {"first minute of the day", 8, beijing, 10, 1, 0, 600.0 * 510 / 300},
      {"night session", 8, beijing, 10, 14, 0, 600.0 * 510 / 300 / 391},
      {"after China midnight", 8, beijing, 10, 18, 0, 2},
      {"after the close until the roll", 8, beijing, 11, 0, 31, 2},
      {"first minute after the day changes", 8, beijing, 11, 0, 33, 600.0 * 510 / 300},
      {"Saturday", 8, beijing, 12, 2, 0, 2},
      {"Sunday night", 8, beijing, 13, 13, 0, 2},
      {"Monday before the roll", 8, beijing, 14, 0, 10, 2},
      {"night's first minute", kNightMarketOffset, night, 10, 13, 0, 600.0 * 465 / 300},
      {"night past China midnight", kNightMarketOffset, night, 10, 16, 30, 600.0 * 465 / 300 / 211},
      {"night market's day session", kNightMarketOffset, night, 11, 2, 0, 600.0 * 465 / 300 / 301},
      {"night market after the close", kNightMarketOffset, night, 11, 8, 0, 2},
  };
  for (const Clock& clock : clocks) {
    SetClock(2026, 12, clock.day, clock.hour, clock.minute);
    delete gMarkets[0];
    gMarkets[0] = new TMarketData(0, kxtest::MakeMarket(3, "m", "m", clock.hourOffset, 8, {clock.layout}));
    gMarketCount = std::max(gMarketCount, 1);
    TMarketData& table = *gMarkets[0];
    table.count = 3;
    for (int i = 0; i < 3; ++i) table.names[i].priceDivisor = 100;
    for (const Row& row : rows) {
      setQuotes(table, row.state);
      for (int id = 0; id < kQuoteFieldCount; ++id) {
        double value = kMissing;
        const DWORD delivered = GetQuoteField(STKPTR(0, 0, 1).Packed(), id, &value);
        double expected = row.fields[id];
        if (id == 13) expected = table.quotes[1].volume / kVolume * clock.tradedRatio;
        if (id == kFieldReceiveTime) {
          DWORD raw;
          std::memcpy(&raw, &value, sizeof raw);
          EXPECT_EQ(raw, table.quotes[1].receiveTime) << clock.name << ", state " << row.state;
          continue;
        }
        EXPECT_EQ(delivered, expected != kMissing ? 1u : 0u) << clock.name << ", state " << row.state << ", id " << id;
        if (delivered && expected != kMissing)
          EXPECT_NEAR(value, expected, 1e-9) << clock.name << ", state " << row.state << ", id " << id;
      }
    }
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
