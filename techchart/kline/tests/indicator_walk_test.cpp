#include "techchart/kline/rules/indicator_walk.h"

#include <gtest/gtest.h>

namespace {

TEST(IndicatorWalk, StepsWrapBothWaysAndAbsentNamesDiffer) {
  const std::vector<std::string> store = {"VOL", "MACD", "KDJ", "RSI"};
  const struct {
    const char* current;
    const char* previous;
    const char* next;
  } cases[] = {
      {"MACD", "VOL", "KDJ"},
      {"vol", "RSI", "MACD"},   // first wraps back to the last; names compare without case
      {"RSI", "KDJ", "VOL"},    // last wraps on to the first
      {"NOSUCH", "RSI", ""},    // absent: back takes the last, on does nothing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PreviousIndicatorName(store, c.current), c.previous) << c.current;
    EXPECT_EQ(NextIndicatorName(store, c.current), c.next) << c.current;
  }
  EXPECT_EQ(PreviousIndicatorName({"VOL"}, "VOL"), "");
  EXPECT_EQ(NextIndicatorName({"VOL"}, "VOL"), "");
}

}  // namespace
