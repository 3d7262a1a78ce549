#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "foundation/files/typed_number.h"

namespace {

TEST(TypedNumber, AThousandsGroupIsNeverLedByAZero) {
  struct Case {
    const char* typed;
    bool number;
    double value;
  } cases[] = {
      {"0,500", false, 0},   {"00,500", false, 0}, {"012,345", false, 0}, {"-0,500", false, 0},
      {"0,500.5", false, 0}, {"1,000", true, 1000}, {"10,500", true, 10500}, {"100,000", true, 100000},
      {"1,005", true, 1005}, {"0.500", true, 0.5},  {"0500", true, 500},     {"0", true, 0},
  };
  for (const Case& c : cases) {
    double value = -1;
    EXPECT_EQ(ReadTypedDecimal(c.typed, value), c.number) << c.typed;
    if (c.number) EXPECT_EQ(value, c.value) << c.typed;
    int whole = -1;
    if (!std::strchr(c.typed, '.'))
      EXPECT_EQ(ReadTypedNumber(c.typed, -1000000, 1000000, whole) == TypedNumber::kInRange, c.number) << c.typed;
  }
}

// What a stored float shows as: the shortest text that reads back to it.
TEST(TypedNumber, AStoredValueShowsAsTheShortestTextThatReadsBack) {
  struct Case {
    float value;
    const char* shown;
  } cases[] = {
      {450.04f, "450.04"},   {0.1f, "0.1"},          {49.995f, "49.995"},     {3.86f, "3.86"},
      {68500.0f, "68500"},   {123456.49f, "123456.49"}, {1.0851f, "1.0851"},  {0.00005f, "0.00005"},
      {-0.7f, "-0.7"},       {16777216.0f, "16777216"}, {1e10f, "10000000000"}, {0.0f, "0"},
      {1234.5679f, "1234.5679"}, {3.4e38f, "340000000000000000000000000000000000000"},
  };
  for (const Case& c : cases) {
    const std::string shown = StoredNumberText(c.value);
    EXPECT_EQ(shown, c.shown) << c.value;
    double back = 0;
    ASSERT_TRUE(ReadTypedDecimal(shown.c_str(), back)) << shown;
    EXPECT_EQ(static_cast<float>(back), c.value) << shown;
  }
}

TEST(TypedNumber, APriceFinerThanTheTickIsToldByItsTypedDigits) {
  struct Case {
    const char* typed;
    int decimals;
    bool finer;
  } cases[] = {
      {"68500.5", 0, true},  {"68500.0", 0, false}, {"68,500.", 0, false}, {"68500", 0, false},
      {"49.995", 2, true},   {"49.990", 2, false},  {"49.99", 2, false},   {"0.5", 1, false},
      {" 3.8601 ", 2, true}, {"-0.05", 1, true},    {"1.08510", 4, false}, {"1.085100001", 4, true},
  };
  for (const Case& c : cases) EXPECT_EQ(FinerThanTick(c.typed, c.decimals), c.finer) << c.typed << " " << c.decimals;
  EXPECT_EQ(FinerThanTickText(" 68500.5", 0), "“68500.5”不是最小价位1的整数倍。  ");
  EXPECT_EQ(FinerThanTickText("49.995", 2), "“49.995”不是最小价位0.01的整数倍。  ");
}

}  // namespace
