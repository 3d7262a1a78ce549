/*
 * Table-driven checks of the rules that turn a chart's period into a bar count, a cache file and a
 * decision to reload. The parsing and file cases are independent of one another, while the
 * throttle cases form one timed sequence.
 */
#include "techchart/kline/rules/period_rules.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(PeriodRules, NIsTheLeadingDigitsAndMustFitAnInt) {
  const struct {
    const char* text;
    // A number too big for an int gives 0 rather than a clamped value, and a sign or leading blank
    // stops the parse at once.
    int n;
  } cases[] = {{"30abc", 30}, {"abc", 0}, {"", 0}, {"7", 7}, {"2147483647", INT_MAX},
               {"2147483648", 0}, {"9999999999", 0}, {"-5", 0}, {" 5", 0}};
  for (const auto& c : cases) EXPECT_EQ(ParsePeriodN(c.text), c.n) << c.text;
  EXPECT_EQ(ParsePeriodN(nullptr), 0);
}

TEST(PeriodRules, CachedBarFileByPeriodAndN) {
  // For period 3, n picks the file: 7 takes one-minute bars, 10 five-minute bars, 60 and 120 hour
  // bars.
  const struct {
    int period, n;
    CacheFile file;
  } cases[] = {
      {0, 0, CacheFile::kOneMinuteBars},  {2, 0, CacheFile::kOneMinuteBars},   {3, 7, CacheFile::kOneMinuteBars},
      {3, 10, CacheFile::kFiveMinuteBars}, {3, 120, CacheFile::kHourBars},    {3, 60, CacheFile::kHourBars},
      {4, 0, CacheFile::kFiveMinuteBars},  {6, 0, CacheFile::kFiveMinuteBars}, {7, 0, CacheFile::kHourBars},
      {13, 0, CacheFile::kHourBars},       {14, 0, CacheFile::kHourBars},     {8, 0, CacheFile::kDayBars},
      {12, 3, CacheFile::kDayBars},        {11, 0, CacheFile::kDayBars},
  };
  for (const auto& c : cases) EXPECT_EQ(BarCacheFile(c.period, c.n), c.file) << c.period << "/" << c.n;
  // A daily chart's overlays keep their tick files; intraday ones lose them.
  for (int period : {0, 8, 9, 10, 11, 12}) EXPECT_FALSE(OverlayTicksReloaded(period)) << period;
  // The bar file does not decide this: periods 0 and 3 can both read one-minute bars, yet only 3
  // reloads.
  for (int period : {1, 3, 7, 13, 14}) EXPECT_TRUE(OverlayTicksReloaded(period)) << period;
}

TEST(PeriodRules, ReloadThrottlePerInstrumentOnTheWrappingTick) {
  const STKPTR a(0, 0, 1), aOtherClass(0, 3, 1), b(0, 0, 2);
  const struct {
    const char* what;
    STKPTR instrument;
    DWORD now;
    bool allowed;
  } steps[] = {
      {"first reload", a, 10000, true},
      {"same instrument 1,500 ms later", a, 11500, false},
      {"the class byte is not compared", aOtherClass, 11600, false},
      {"another instrument at once", b, 11700, true},
      {"back to the first: b was recorded last", a, 11800, true},
      {"2,000 ms later", a, 13800, true},
      {"just before the wrap", b, 0xFFFFFC00u, true},
      {"1,280 ms over the wrap", b, 0x00000100u, false},
      {"2,304 ms over the wrap", b, 0x00000500u, true},
  };
  // One throttle runs through all steps, so their order matters. A refusal does not restart the
  // wait: 0x500 passes, 2,304 ms after the last allowed reload but only 1,024 after the refused
  // one.
  ReloadThrottle throttle;
  for (const auto& s : steps) EXPECT_EQ(throttle.Allow(s.instrument, s.now), s.allowed) << s.what;
}

}  // namespace
