// TXPStringGrid on a shown form: where it paints lines, fixed cells and the
// current cell, and that a click selects the cell painted under the pointer.
#include "controls/xp/xp_string_grid.h"

#include <algorithm>
#include <set>

#include "controls/xp/tests/styled_form.h"

namespace {

using namespace styled_test;

constexpr COLORREF kLine = RGB(192, 192, 192), kColor = RGB(255, 255, 255), kFixed = RGB(200, 220, 240);

class XPStringGridTest : public StyledForm {
 protected:
  XPStringGridTest() {
    grid = Place<TXPStringGrid>(10, 10, 302, 152);  // client 300 x 150
    grid->SetScrollBars(ssNone);
    grid->SetColCount(4);
    grid->SetRowCount(4);
    grid->SetFixedColor(kFixed);
    grid->SetDefaultColWidth(40);
    grid->SetDefaultRowHeight(18);
  }
  COLORREF At(int x, int y) { return drive::GrabWindow(grid->Handle()).Pixel(x, y); }
  bool Shows(int x, int y, COLORREF c) {
    return drive::PumpUntil([&] { return At(x, y) == c; }, kPumpMs);
  }
  TXPStringGrid* grid;
};

// One fixed row and column: fixed cells take their size, each scrolled cell
// the line before it and its size. Columns start at 0, 40, 81, 122 (end 163),
// rows at 0, 18, 37, 56 (end 75).
TEST_F(XPStringGridTest, LinesFixedCellsAndTheCurrentCell) {
  Show();
  COLORREF highlight = ColorToRGB(clHighlight);
  ASSERT_TRUE(Shows(41, 19, highlight));
  const std::pair<POINT, COLORREF> pixels[] = {
      {{5, 5}, kFixed},       {{5, 60}, kFixed},      {{100, 5}, kFixed},     {{162, 5}, kFixed},
      {{40, 5}, kLine},       {{81, 30}, kLine},      {{163, 30}, kLine},     {{163, 74}, kLine},
      {{20, 18}, kLine},      {{100, 37}, kLine},     {{100, 75}, kLine},     {{164, 75}, kColor},
      {{41, 19}, highlight},  {{80, 36}, highlight},  {{60, 28}, highlight},  {{82, 19}, kColor},
      {{41, 38}, kColor},     {{164, 30}, kColor},    {{100, 76}, kColor},    {{165, 75}, kColor},
      {{299, 149}, kColor},   {{163, 75}, kLine},
  };
  for (auto [p, colour] : pixels) EXPECT_EQ(At(p.x, p.y), colour) << p.x << "," << p.y;
}

TEST_F(XPStringGridTest, RowSelectLightsTheWholeCurrentRow) {
  for (bool rowSelect : {false, true}) {
    grid->SetOptions(rowSelect ? goRowSelect : 0);
    if (!rowSelect) Show();
    COLORREF highlight = ColorToRGB(clHighlight);
    EXPECT_TRUE(Shows(41, 19, highlight));
    EXPECT_TRUE(Shows(123, 19, rowSelect ? highlight : kColor)) << rowSelect;
    EXPECT_EQ(At(123, 38), kColor);
  }
}

TEST_F(XPStringGridTest, TextOfTheCurrentCellIsWhiteAndFixedTextKeepsTheFontColour) {
  grid->SetColCount(3);
  grid->SetCol(2);  // the last cell of its row
  grid->Font()->SetColor(RGB(0, 128, 0));
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) grid->SetCells(col, row, "888");
  Show();
  auto colours = [&](RECT r) {
    std::set<COLORREF> seen;
    drive::WindowImage shown = drive::GrabWindow(grid->Handle());
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) seen.insert(shown.Pixel(x, y));
    return seen;
  };
  // Text is antialiased: look for pixels of the text's hue.
  auto white = [](COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) > 200; };
  auto green = [](COLORREF c) { return GetGValue(c) > GetRValue(c) + 40 && GetGValue(c) > GetBValue(c) + 40; };
  auto shows = [&](RECT r, auto hue) {
    std::set<COLORREF> seen = colours(r);
    return std::any_of(seen.begin(), seen.end(), hue);
  };
  RECT current{84, 20, 120, 37};
  ASSERT_TRUE(Shows(84, 20, ColorToRGB(clHighlight)));
  EXPECT_TRUE(shows(current, white));
  EXPECT_FALSE(shows(current, green));
  for (RECT fixedCell : {RECT{3, 38, 37, 56}, RECT{44, 0, 78, 18}}) {
    EXPECT_TRUE(shows(fixedCell, green)) << fixedCell.top;
    EXPECT_FALSE(shows(fixedCell, white)) << fixedCell.top;
  }
}

// Two fixed rows and no line options: the cells still take the painted
// places, and a click anywhere on a cell's painted face selects that cell.
TEST_F(XPStringGridTest, AClickSelectsTheCellPaintedUnderThePointer) {
  grid->SetFixedRows(2);
  grid->SetRowCount(6);
  grid->SetOptions(0);
  Show();
  COLORREF highlight = ColorToRGB(clHighlight);
  // Rows start at 0, 18, 36, 55, 74, 93; columns at 0, 40, 81, 122.
  struct Case {
    int x, y, col, row;
  };
  const Case cases[] = {{41, 37, 1, 2},  {80, 54, 1, 2},   {82, 56, 2, 3},    {121, 73, 2, 3},
                        {123, 75, 3, 4}, {162, 92, 3, 4},  {41, 94, 1, 5},    {100, 111, 2, 5}};
  for (const Case& c : cases) {
    drive::Click(grid->Handle(), c.x, c.y);
    ASSERT_TRUE(drive::PumpUntil([&] { return grid->Col() == c.col && grid->Row() == c.row; }, kPumpMs))
        << c.x << "," << c.y << " selected " << grid->Col() << "," << grid->Row();
    EXPECT_TRUE(Shows(c.x, c.y, highlight)) << c.x << "," << c.y;
    int col = -1, row = -1;
    grid->MouseToCell(c.x, c.y, col, row);
    EXPECT_EQ(col, c.col);
    EXPECT_EQ(row, c.row);
  }
}

}  // namespace
