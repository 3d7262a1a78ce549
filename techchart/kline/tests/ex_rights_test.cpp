/*
 * Checks how prices are adjusted for dividends and share issues, forward and backward, and how
 * events are found and described for a bar's time span. Event and Bar build the inputs, with
 * prices as scaled integers. The order in which several events apply changes the result, and the
 * series test pins that order.
 */
#include "techchart/kline/rules/ex_rights.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fields not named here stay zero, so a record carries just the terms a test gives it.
WeightRecord Event(PACKTIME date, DWORD a, DWORD b, DWORD c, DWORD d, DWORD e) {
  WeightRecord r{};
  r.date = date;
  r.bonusShares = a;
  r.rightsShares = b;
  r.rightsPrice = c;
  r.cashDividend = d;
  r.capitalShares = e;
  return r;
}

// All four prices are equal, so one of them is enough to check an adjustment.
BARDATA Bar(PACKTIME t, DWORD price) {
  BARDATA b{};
  b.time = t;
  b.open = b.high = b.low = b.close = price;
  return b;
}

TEST(ExRights, SinglePrices) {
  // The terms are per ten shares: a dividend of 500 takes 50 off one share's price, and a bonus of
  // 100000 is one new share for each held, which halves it.
  const WeightRecord dividend = Event(MakePackTime(2026, 6, 1), 0, 0, 0, 500, 0);
  EXPECT_EQ(ExRightsForward(10000, dividend), 9950u);
  EXPECT_EQ(ExRightsBackward(9950, dividend), 10000u);
  const WeightRecord bonus = Event(MakePackTime(2026, 6, 1), 100000, 0, 0, 0, 0);
  EXPECT_EQ(ExRightsForward(10000, bonus), 5000u);
  // A dividend above the price gives 0, not a wrapped unsigned price.
  EXPECT_EQ(ExRightsForward(100, Event(MakePackTime(2026, 6, 1), 0, 0, 0, 5000, 0)), 0u);
}

TEST(ExRights, BarsAroundTheEvents) {
  const WeightRecord events[] = {Event(MakePackTime(2026, 3, 2), 0, 0, 0, 500, 0),
                                 Event(MakePackTime(2026, 6, 1), 100000, 0, 0, 0, 0)};
  BARDATA bars[] = {Bar(MakePackTime(2026, 1, 5), 10000), Bar(MakePackTime(2026, 3, 2), 10000),
                    Bar(MakePackTime(2026, 6, 1), 10000), Bar(MakePackTime(2026, 7, 1), 10000)};
  BARDATA forward[4];
  std::copy(bars, bars + 4, forward);
  AdjustForward(forward, 4, events, 2);
  // 10000 / 2 - 50 = 4950. Taking the dividend first would give (10000 - 50) / 2 = 4975.
  EXPECT_EQ(forward[0].close, 4950u);  // halved first, then the dividend
  EXPECT_EQ(forward[0].open, 4950u);
  EXPECT_EQ(forward[1].close, 5000u);  // on the first date: only the later event
  EXPECT_EQ(forward[2].close, 10000u);
  EXPECT_EQ(forward[3].close, 10000u);

  BARDATA backward[4];
  std::copy(bars, bars + 4, backward);
  AdjustBackward(backward, 4, events, 2);
  // Backward adjustment leaves the bars before the first event alone and raises the later ones.
  EXPECT_EQ(backward[0].close, 10000u);
  EXPECT_EQ(backward[1].close, 10050u);  // on the ex-rights date: adjusted
  // 10000 * 2 + 50 = 20050; the other order would give 20100.
  EXPECT_EQ(backward[2].close, 20050u);  // newest first: doubled, then the dividend
  EXPECT_EQ(backward[3].close, 20050u);
  EXPECT_EQ(backward[2].volume, 0.0f);
  AdjustForward(backward, 4, nullptr, 0);  // no records: unchanged
  EXPECT_EQ(backward[2].close, 20050u);
}

TEST(ExRights, WeightBetween) {
  const WeightRecord events[] = {Event(MakePackTime(2026, 3, 2), 0, 0, 0, 1, 0),
                                 Event(MakePackTime(2026, 12, 13), 0, 0, 0, 1, 0)};
  // Both ends of the span count: an event is found when from and to are its own day, and missed
  // when the span ends the day before or starts the day after.
  struct Case {
    PACKTIME from, to;
    bool found;
  } cases[] = {
      {MakePackTime(2026, 12, 12), MakePackTime(2026, 12, 14, 23, 59), true},  // a Sunday event marks Monday
      {MakePackTime(2026, 3, 3), MakePackTime(2026, 12, 12), false},
      {MakePackTime(2026, 3, 2), MakePackTime(2026, 3, 2), true},
      {MakePackTime(2025, 1, 1), MakePackTime(2026, 3, 1), false},
      {MakePackTime(2026, 12, 14), MakePackTime(2027, 1, 1), false},
  };
  for (const Case& c : cases) EXPECT_EQ(HasWeightBetween(events, 2, c.from, c.to), c.found) << c.from;
  // Without records even the widest span finds nothing.
  EXPECT_FALSE(HasWeightBetween(nullptr, 0, 0, 0xFFFFFFFF));
}

TEST(ExRights, TipText) {
  WeightRecord events[5];
  // All five events lie within the span, but the expected text stops after three.
  for (int i = 0; i < 5; ++i) events[i] = Event(MakePackTime(2026, 1 + i, 1), 10000, 0, 0, 0, 0);
  events[1] = Event(MakePackTime(2026, 2, 1), 0, 20000, 850, 125, 0);
  char text[1024];
  // The price divisor of 100 turns 850 into 8.50 and the dividend of 125 into 1.25; share counts
  // are divided by 10000, so 20000 reads 2.000.
  ASSERT_TRUE(WeightTipText(events, 5, MakePackTime(2026, 1, 1), MakePackTime(2026, 12, 31), 100, 2, text, sizeof text));
  EXPECT_EQ(std::string(text),
            "除权日 2026-01-01\r\n每10股送1.000股\r\n\r\n"
            "除权日 2026-02-01\r\n每10股配2.000股\r\n配股价8.50元\r\n每10股送红利1.25元\r\n\r\n"
            "除权日 2026-03-01\r\n每10股送1.000股");
  // With none of the five terms set, the tip gives the share totals after listing instead.
  WeightRecord listing = Event(MakePackTime(2026, 1, 1), 0, 0, 0, 0, 0);
  listing.tradableShares = 5000;
  listing.totalShares = 20000;
  ASSERT_TRUE(WeightTipText(&listing, 1, MakePackTime(2026, 1, 1), MakePackTime(2026, 1, 1), 1, 0, text, sizeof text));
  EXPECT_EQ(std::string(text), "除权日 2026-01-01\r\n上市后流通股本5000万股\r\n上市后总股本20000万股");
  // A span without events returns false, so there is no tip to show.
  EXPECT_FALSE(WeightTipText(events, 5, MakePackTime(2027, 1, 1), MakePackTime(2027, 2, 1), 1, 0, text, sizeof text));
  // A small buffer ends the text at the first piece that does not fit.
  char small[24];
  ASSERT_TRUE(WeightTipText(events, 5, MakePackTime(2026, 1, 1), MakePackTime(2026, 1, 1), 1, 0, small, sizeof small));
  EXPECT_EQ(std::string(small), "除权日 2026-01-01");
}

}  // namespace
