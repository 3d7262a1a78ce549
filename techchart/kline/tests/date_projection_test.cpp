// The date-projection table's arithmetic and its size.
#include "techchart/kline/drawing/date_projection.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/drawing/edib_bitmap.h"
#include "marketdata/theme.h"

namespace kxtest {
namespace {

// Runs calculation and formatting as a pair, because the carry from the first is needed by the
// second.
std::string Cell(double base, int row, int column) {
  int carry = 0;
  const double value = DateProjectionCell(base, row, column, carry);
  char text[16];
  FormatProjectionDate(text, sizeof text, value, carry);
  return text;
}

// Only whole days count: 25.2 days after November 13 is 13 + 25 - 30 = December 8, and 29.53 days
// gives December 12. From February 15 the same 25 days end on March 12, or on March 11 in a leap
// year.
TEST(DateProjectionTest, CellsAddRootFibonacciPeriods) {
  struct Row {
    double base;
    int row, column;
    const char* shown;
  } rows[] = {
      {20081113, 0, 0, "08-12-08"},  // 25.2 days
      {20081113, 0, 1, "08-12-12"},  // 29.53 days
      {20081113, 8, 2, "10-08-27"},  // 652.4 days across 2009 and into 2010
      {20090215, 0, 0, "09-03-12"},  // February 2009 has 28 days
      {20120215, 0, 0, "12-03-11"},  // February 2012 has 29
      {20081113, 9, 0, "08-12-08"},  // a row outside 0-8 counts as row 0
  };
  for (const Row& r : rows) EXPECT_EQ(Cell(r.base, r.row, r.column), r.shown) << r.base << " " << r.row;
  char text[16];
  // With no carry, a base date prints as itself.
  FormatProjectionDate(text, sizeof text, 20081113, 0);
  EXPECT_STREQ(text, "08-11-13");
}

TEST(DateProjectionTest, TableSizeFollowsTheFontHeight) {
  // The expected size depends on the font height, so the font entry is set before drawing.
  gFontTable[9] = FONTREC{0, "Tahoma", 12};
  EDibBitmap surface;
  ASSERT_TRUE(surface.Create(nullptr, 300, 200));
  const RECT box = DrawDateProjectionTable(surface.GetDC(), 10, 20, 20081113);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.top, 20);
  EXPECT_EQ(box.right - box.left, 210);
  EXPECT_EQ(box.bottom - box.top, 143);
}

}  // namespace
}  // namespace kxtest
