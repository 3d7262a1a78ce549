// Draw and string grids on a shown form, driven by the user's keys, clicks and
// wheel, and checked through their events and the pixels they paint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/input/drag.h"
#include "platform/testing/input/driver.h"
#include "platform/vcl/controls/tests/vcl_test_support.h"
#include "platform/vcl/vcl.h"

namespace {

namespace drive = platform::testing;

// Upper limit in milliseconds for a wait on a condition. Where the result of PumpUntil is dropped,
// the check after it reports the value actually found.
constexpr int kPumpMs = 2000;
constexpr int kColWidth = 50;
constexpr int kRowHeight = 20;

// 6 columns x 30 rows of 50 x 20 pixels with 1-pixel lines, one fixed row and
// column, in a 300 x 200 area without border or scroll bars: rows 1-8 show
// whole, row 9 in part.
class GridForm : public TForm {
 public:
  // The form is the owner of both controls, so nothing here deletes them. The grid ends at x 310
  // and the button starts at 320, so they do not overlap.
  explicit GridForm(TComponent* owner) : TForm(owner) {
    SetClientWidth(400);
    SetClientHeight(300);
    Grid = new TStringGrid(this);
    Grid->SetParent(this);
    Grid->SetBorderStyle(bsNone);
    Grid->SetScrollBars(ssNone);
    Grid->SetColCount(6);
    Grid->SetRowCount(30);
    Grid->SetDefaultColWidth(kColWidth);
    Grid->SetDefaultRowHeight(kRowHeight);
    Grid->SetBounds(10, 10, 300, 200);
    Button1 = new TButton(this);
    Button1->SetParent(this);
    Button1->SetBounds(320, 10, 70, 25);
    Button1->SetDefault(true);
  }
  TStringGrid* Grid;
  TButton* Button1;
};

// googletest builds a new fixture for every test, so each starts with a fresh form, shown and with
// the grid focused. The constructor uses EXPECT because ASSERT contains a return that a
// constructor does not allow.
class VclGrid : public ::testing::Test {
 protected:
  VclGrid() : form(nullptr) {
    form.Show();
    form.Grid->SetFocus();
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  HWND grid() { return form.Grid->Handle(); }
  // A point inside cell (col, row) as shown now.
  TPoint Inside(int col, int row) {
    // The centre of the cell in the grid's own coordinates. A cell out of view has an empty
    // rectangle, which would give (0, 0), a point in the fixed corner cell, so scroll the cell
    // into view first.
    TRect r = form.Grid->CellRect(col, row);
    return TPoint{r.Left + r.Width() / 2, r.Top + r.Height() / 2};
  }
  void ClickCell(int col, int row) {
    TPoint p = Inside(col, row);
    drive::Click(grid(), p.x, p.y);
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  // Finds the first visible direct child of the given type, or null. A hidden child counts as
  // missing, so a test can check that a scroll bar is gone whether it was hidden or destroyed.
  template <typename Control>
  Control* ChildOf(TWinControl* parent) {
    for (int i = 0; i < parent->ControlCount(); ++i)
      if (auto* c = dynamic_cast<Control*>(parent->Controls(i)); c && c->Visible()) return c;
    return nullptr;
  }
  GridForm form;
};

// With lines on, a cell and the line after it take 51 by 21 pixels, so column 1 starts at 51 and
// row 9 at 9 * 21 = 189, running past the area's 200. A cell that is not shown is expected as an
// empty rectangle. The first scrolled cell follows the fixed ones directly: with top row 5, row 5
// sits at 21, where row 1 was.
TEST_F(VclGrid, CellsSitWhereTheLinesAndScrollingPutThem) {
  struct Case {
    TGridOptions options;
    int top, left, col, row;
    TRect expected;
  };
  const TGridOptions lines = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine;
  // The last case has vertical lines only: column 2 starts after two columns with a line each, the
  // fixed one included, at 2 * 51 = 102, while row 2 starts at 2 * 20 = 40.
  const Case cases[] = {
      {lines, 1, 1, 0, 0, Rect(0, 0, 50, 20)},
      {lines, 1, 1, 1, 1, Rect(51, 21, 101, 41)},
      {lines, 1, 1, 1, 9, Rect(51, 189, 101, 209)},  // in part
      {lines, 1, 1, 1, 10, TRect{}},                 // below the area
      {lines, 5, 1, 1, 5, Rect(51, 21, 101, 41)},
      {lines, 5, 1, 1, 4, TRect{}},                  // scrolled away
      {lines, 5, 3, 0, 5, Rect(0, 21, 50, 41)},      // fixed column stays
      {lines, 5, 3, 3, 0, Rect(51, 0, 101, 20)},     // fixed row stays
      {0, 1, 1, 1, 1, Rect(50, 20, 100, 40)},        // no lines, no gaps
      {goVertLine, 1, 1, 2, 2, Rect(102, 40, 152, 60)},
  };
  for (const Case& c : cases) {
    form.Grid->SetOptions(c.options);
    form.Grid->SetTopRow(c.top);
    form.Grid->SetLeftCol(c.left);
    TRect r = form.Grid->CellRect(c.col, c.row);
    EXPECT_EQ(std::vector<long>({r.Left, r.Top, r.Right, r.Bottom}),
              std::vector<long>({c.expected.Left, c.expected.Top, c.expected.Right, c.expected.Bottom}))
        << "options " << c.options << " cell " << c.col << "," << c.row;
    // Only a shown cell has a point to ask about. Its top left pixel must lead back to the same
    // cell, so MouseToCell and CellRect have to agree; -2 is neither a cell nor the -1 for no
    // cell.
    if (c.expected.Right > 0) {
      int col = -2, row = -2;
      form.Grid->MouseToCell(c.expected.Left, c.expected.Top, col, row);
      EXPECT_EQ(col, c.col);
      EXPECT_EQ(row, c.row);
    }
  }
  form.Grid->SetOptions(lines);
  form.Grid->SetTopRow(1);
  // Rows 1 to 8 end at 188 and columns 1 to 4 at 254. Row 9 and column 5, which would end at 305,
  // are cut off and do not count.
  EXPECT_EQ(form.Grid->VisibleRowCount(), 8);
  EXPECT_EQ(form.Grid->VisibleColCount(), 4);
  int col, row;
  form.Grid->MouseToCell(50, 10, col, row);  // a line belongs to the cell before it
  EXPECT_EQ(col, 0);
  form.Grid->MouseToCell(-1, 10, col, row);
  EXPECT_EQ(col, -1);
  EXPECT_EQ(row, -1);

  // Without fixed columns an unscrolled grid starts at column 0, which is current.
  form.Grid->SetFixedCols(0);
  EXPECT_EQ(form.Grid->LeftCol(), 0);
  EXPECT_EQ(form.Grid->Col(), 0);
  EXPECT_EQ(form.Grid->CellRect(0, 1).Left, 0);
  EXPECT_EQ(form.Grid->CellRect(0, 1).Right, kColWidth);
}

// A grid that draws its own lines: fixed cells take no line, scrolled cells
// one whatever the options say.
class OwnLinesGrid : public TStringGrid {
 public:
  // A virtual call made while the base constructor runs cannot reach this class's LineAfter, so
  // Changed is called here, where it can.
  explicit OwnLinesGrid(TComponent* owner) : TStringGrid(owner) { Changed(); }

 protected:
  int LineAfter(bool, bool fixedCell) const override { return fixedCell ? 0 : 1; }
};

// The options are 0, so line pixels can come only from LineAfter. The fixed rows and column leave
// no gap, and cell (1, 2) starts at (50, 40). After one scrolled column and row the line counts:
// cell (2, 3) starts at 50 + 50 + 1 = 101 and 40 + 20 + 1 = 61.
TEST_F(VclGrid, AGridMeasuresCellsByTheLinesItSays) {
  auto* own = new OwnLinesGrid(&form);
  own->SetParent(&form);
  own->SetBorderStyle(bsNone);
  own->SetScrollBars(ssNone);
  own->SetOptions(0);
  own->SetDefaultColWidth(kColWidth);
  own->SetDefaultRowHeight(kRowHeight);
  own->SetFixedRows(2);
  own->SetBounds(10, 220, 300, 75);
  struct Case {
    int col, row;
    TRect expected;
  };
  const Case cases[] = {{0, 0, Rect(0, 0, 50, 20)},     {0, 1, Rect(0, 20, 50, 40)},
                        {1, 2, Rect(50, 40, 100, 60)},  {2, 3, Rect(101, 61, 151, 81)}};
  for (const Case& c : cases) {
    TRect r = own->CellRect(c.col, c.row);
    EXPECT_EQ(std::vector<long>({r.Left, r.Top, r.Right, r.Bottom}),
              std::vector<long>({c.expected.Left, c.expected.Top, c.expected.Right, c.expected.Bottom}))
        << c.col << "," << c.row;
  }
  int col, row;
  own->MouseToCell(100, 60, col, row);  // the line after cell (1, 2)
  EXPECT_EQ(col, 1);
  EXPECT_EQ(row, 2);
  own->MouseToCell(101, 61, col, row);
  EXPECT_EQ(col, 2);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(own->VisibleRowCount(), 1);  // rows 2 (40-60) whole, 3 (61-81) cut off at 75
}

// A page is the 8 rows that show whole: Page Down from row 1 gives 1 + 8 = 9 and takes the top row
// along. From row 27 it stops at the last row, 29, with top row 22, since rows 22 to 29 are the
// last 8. End goes to column 5, which spans 255 to 305 in a 300 pixel area and so needs left
// column 2. Ctrl+End changes the row and keeps the column.
TEST_F(VclGrid, KeysMoveTheCurrentCellAndScrollItIntoView) {
  struct Case {
    int vk;
    unsigned modifiers;
    int fromCol, fromRow;
    int col, row, left, top;
  };
  const Case cases[] = {
      {VK_DOWN, 0, 1, 1, 1, 2, 1, 1},
      {VK_UP, 0, 1, 1, 1, 1, 1, 1},  // the first scrolled row is the top
      {VK_RIGHT, 0, 1, 1, 2, 1, 1, 1},
      {VK_LEFT, 0, 1, 1, 1, 1, 1, 1},
      {VK_NEXT, 0, 1, 1, 1, 9, 1, 9},
      {VK_NEXT, 0, 1, 27, 1, 29, 1, 22},  // the last page ends at the last row
      {VK_PRIOR, 0, 1, 5, 1, 1, 1, 1},
      {VK_END, 0, 1, 1, 5, 1, 2, 1},  // the last column, scrolled until it shows whole
      {VK_HOME, 0, 4, 1, 1, 1, 1, 1},
      {VK_END, drive::kControl, 1, 1, 1, 29, 1, 22},
      {VK_DOWN, 0, 1, 8, 1, 9, 1, 2},  // one row further than shows scrolls by one
  };
  for (const Case& c : cases) {
    form.Grid->SetCol(c.fromCol);
    form.Grid->SetRow(c.fromRow);
    // Making a cell current can scroll the grid, so the view is reset afterwards. The case from
    // row 27 therefore starts with its current cell out of view.
    form.Grid->SetTopRow(1);
    form.Grid->SetLeftCol(1);
    drive::KeyPress(grid(), c.vk, c.modifiers);
    EXPECT_TRUE(drive::PumpUntilIdle());
    EXPECT_EQ(std::vector<int>({form.Grid->Col(), form.Grid->Row(), form.Grid->LeftCol(), form.Grid->TopRow()}),
              std::vector<int>({c.col, c.row, c.left, c.top}))
        << "key " << c.vk << " from " << c.fromCol << "," << c.fromRow;
  }
}

// The handler refuses row 4 and records the cells it is asked about. Fixed cells are turned down
// without asking, so the clicks on (3, 0) and (0, 5) leave no entry.
TEST_F(VclGrid, ClicksAndTheWheelSelectAsOnSelectCellAllows) {
  std::vector<std::pair<int, int>> asked;
  int topLeftChanges = 0, doubleClicks = 0;
  form.Grid->OnSelectCell = [&](TObject*, int col, int row, bool& canSelect) {
    asked.emplace_back(col, row);
    canSelect = row != 4;
  };
  form.Grid->OnTopLeftChanged = [&](TObject*) { ++topLeftChanges; };
  form.Grid->OnDblClick = [&](TObject*) { ++doubleClicks; };

  ClickCell(2, 3);
  EXPECT_EQ(form.Grid->Col(), 2);
  EXPECT_EQ(form.Grid->Row(), 3);
  ClickCell(3, 4);  // refused
  EXPECT_EQ(form.Grid->Row(), 3);
  ClickCell(3, 0);  // fixed cells are never current
  ClickCell(0, 5);
  EXPECT_EQ(std::vector<int>({form.Grid->Col(), form.Grid->Row()}), std::vector<int>({2, 3}));
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{2, 3}, {3, 4}}));

  // A wheel notch moves the current cell by one row instead of scrolling. With the handler gone,
  // two notches go from row 3 to 5 and one back to 4, all within the rows in view, so the top row
  // never changes.
  TPoint p = Inside(2, 5);
  drive::Wheel(grid(), p.x, p.y, -WHEEL_DELTA);
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(form.Grid->Row(), 3);  // row 4 refused: the wheel stops there
  form.Grid->OnSelectCell = nullptr;
  drive::Wheel(grid(), p.x, p.y, -2 * WHEEL_DELTA);
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(form.Grid->Row(), 5);
  drive::Wheel(grid(), p.x, p.y, WHEEL_DELTA);
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(form.Grid->Row(), 4);
  EXPECT_EQ(topLeftChanges, 0);

  drive::Click(grid(), p.x, p.y);
  drive::Click(grid(), p.x, p.y);
  drive::PumpUntil([&] { return doubleClicks == 1; }, kPumpMs);
  EXPECT_EQ(doubleClicks, 1);
  // Row 20 becomes the last whole row, so the top is 20 - 8 + 1 = 13, reached with a single event.
  form.Grid->SetRow(20);
  EXPECT_EQ(form.Grid->TopRow(), 13);
  EXPECT_EQ(topLeftChanges, 1);
}

// The options are replaced, so no lines remain: 5 columns fill 250 of the 300 pixels, and rows 0
// to 9 fill the 200 exactly. One full painting is thus 50 calls. With row selection every scrolled
// cell of row 3 is selected, but only the current cell (1, 3) is also focused.
TEST_F(VclGrid, OwnerDrawingPaintsTheCellsInViewWithTheirState) {
  struct Drawn {
    int col, row;
    TGridDrawState state;
  };
  std::vector<Drawn> drawn;
  form.Grid->DefaultDrawing = false;
  form.Grid->SetOptions(goRowSelect);
  form.Grid->OnDrawCell = [&](TObject*, int col, int row, TRect rect, TGridDrawState state) {
    drawn.push_back({col, row, state});
    TCanvas* canvas = form.Grid->Canvas();
    canvas->Brush()->SetColor(state & gdFixed ? clGray : state & gdSelected ? clRed : clYellow);
    canvas->FillRect(rect);
  };
  form.Grid->SetColCount(5);
  form.Grid->SetRow(3);
  form.Grid->Invalidate();
  ASSERT_TRUE(drive::PumpUntil([&] { return drawn.size() >= 5u * 10; }, kPumpMs));
  EXPECT_TRUE(drive::PumpUntilIdle());
  for (const Drawn& d : drawn) EXPECT_LE(d.row, 9) << "row " << d.row << " is out of view";
  // Gives -1 for a cell that was never drawn, since 0 is the valid state of a plain cell.
  auto stateOf = [&](int col, int row) {
    for (const Drawn& d : drawn)
      if (d.col == col && d.row == row) return static_cast<int>(d.state);
    return -1;
  };
  EXPECT_EQ(stateOf(0, 0), static_cast<int>(gdFixed));
  EXPECT_EQ(stateOf(0, 3), static_cast<int>(gdFixed));
  EXPECT_EQ(stateOf(4, 3), static_cast<int>(gdSelected));  // the whole row
  EXPECT_EQ(stateOf(1, 3), static_cast<int>(gdSelected | gdFocused));
  EXPECT_EQ(stateOf(1, 4), 0);

  drive::WindowImage image = drive::GrabWindow(grid());
  TPoint selected = Inside(4, 3), plain = Inside(4, 4), fixed = Inside(0, 4), beyond{5 * kColWidth + 10, 100};
  EXPECT_EQ(image.Pixel(selected.x, selected.y), RGB(255, 0, 0));
  EXPECT_EQ(image.Pixel(plain.x, plain.y), RGB(255, 255, 0));
  EXPECT_EQ(image.Pixel(fixed.x, fixed.y), RGB(128, 128, 128));
  // Without lines the cells lie edge to edge; beside the last column the grid shows Color.
  EXPECT_EQ(image.Pixel(kColWidth, kRowHeight * 4 + 1), RGB(255, 255, 0));
  EXPECT_EQ(image.Pixel(beyond.x, beyond.y), ColorToRGB(clWindow));
}

// The current cell and the one it is compared with hold no text, so a point 3 pixels inside shows
// only the background: the highlight in one, the grid's Color in the other.
TEST_F(VclGrid, DefaultDrawingShowsTextFixedColourAndTheHighlight) {
  form.Grid->SetFixedColor(clTeal);
  form.Grid->SetColor(clWhite);
  form.Grid->SetCells(1, 0, "价格");
  form.Grid->SetRow(2);
  form.Grid->SetCol(2);
  form.Button1->SetFocus();  // the unfocused current cell shows the highlight
  EXPECT_TRUE(drive::PumpUntilIdle());
  drive::WindowImage image = drive::GrabWindow(grid());
  TRect header = form.Grid->CellRect(1, 0), current = form.Grid->CellRect(2, 2), other = form.Grid->CellRect(3, 3);
  EXPECT_EQ(image.Pixel(header.Right - 3, header.Bottom - 3), ColorToRGB(clTeal));
  EXPECT_EQ(image.Pixel(current.Left + 3, current.Top + 3), ColorToRGB(clHighlight));
  EXPECT_EQ(image.Pixel(other.Left + 3, other.Top + 3), RGB(255, 255, 255));
  // A single pixel in exactly the text colour is enough, so the check does not depend on where the
  // glyphs land.
  bool text = false;
  for (int x = header.Left; x < header.Right; ++x)
    for (int y = header.Top; y < header.Bottom; ++y) text |= image.Pixel(x, y) == ColorToRGB(clWindowText);
  EXPECT_TRUE(text);
  EXPECT_EQ(image.Pixel(header.Right, header.Top + 5), RGB(0, 0, 0));  // a fixed line
}

TEST_F(VclGrid, ScrollBarsShowWhenNeededAndScrollTheGrid) {
  int topLeftChanges = 0;
  form.Grid->OnTopLeftChanged = [&](TObject*) { ++topLeftChanges; };
  form.Grid->SetScrollBars(ssVertical);
  EXPECT_TRUE(drive::PumpUntilIdle());
  TScrollBar* bar = ChildOf<TScrollBar>(form.Grid);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Kind(), sbVertical);
  EXPECT_EQ(bar->Left() + bar->Width(), form.Grid->ClientWidth());
  int barWidth = bar->Width();
  // Down arrow: one row; the track below the thumb: a page.
  drive::Click(bar->Handle(), barWidth / 2, bar->Height() - 3);
  drive::PumpUntil([&] { return form.Grid->TopRow() == 2; }, kPumpMs);
  EXPECT_EQ(form.Grid->TopRow(), 2);
  // The arrow button is taken to be as high as the bar is wide, which puts this point 5 pixels
  // above it, on the track. A page is 8 rows: 2 + 8 = 10.
  drive::Click(bar->Handle(), barWidth / 2, bar->Height() - barWidth - 5);
  drive::PumpUntil([&] { return form.Grid->TopRow() == 10; }, kPumpMs);
  EXPECT_EQ(form.Grid->TopRow(), 10);
  EXPECT_EQ(form.Grid->Row(), 1);  // scrolling leaves the current cell
  EXPECT_EQ(topLeftChanges, 2);
  // The bar's position is the top row's own number, not its distance from the first scrolled row,
  // which would be 9.
  EXPECT_EQ(bar->Position(), 10);

  // Five rows need 5 * 21 = 105 of the 200 pixels. Row 10 no longer exists, so the top row must
  // come back to 1.
  form.Grid->SetRowCount(5);
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(ChildOf<TScrollBar>(form.Grid), nullptr);  // everything fits again
  EXPECT_EQ(form.Grid->TopRow(), 1);
}

TEST_F(VclGrid, HeaderDragsSizeAndMoveColumns) {
  std::vector<std::pair<int, int>> moves;
  form.Grid->SetOptions(form.Grid->Options() | goColSizing | goColMoving);
  form.Grid->OnColumnMoved = [&](TObject*, int from, int to) { moves.emplace_back(from, to); };
  for (int col = 1; col < 6; ++col) form.Grid->SetCells(col, 0, AnsiString(std::string(1, char('A' + col - 1))));
  form.Grid->SetCells(1, 5, "a5");
  form.Grid->SetColWidths(1, 40);

  // Column 1's right edge is at x = 51 + 40; dragged at a person's pace
  // past the column's left edge, where it has no width left, and back.
  ASSERT_TRUE(drive::DragInSteps(grid(), {{91, 10}, {20, 10}, {121, 10}}, 1));
  // The drag ends at x 121 and the column starts at 51, so the width is 121 - 51 = 70, whatever
  // happened on the way.
  EXPECT_EQ(form.Grid->ColWidths(1), 70);

  // Taken after the sizing, because column 1's new width shifts column 3. The drag overshoots the
  // target by 300 pixels, out of the grid, and comes back; it must still report one move.
  TPoint from = Inside(1, 0), to = Inside(3, 0);
  ASSERT_TRUE(drive::DragInSteps(grid(), {{from.x, from.y}, {to.x + 300, to.y}, {to.x, to.y}}, 2));
  ASSERT_EQ(moves, (std::vector<std::pair<int, int>>{{1, 3}}));
  // The order is now B, C, A, D, E. The cells of every row travel with their column and so does
  // its width, which is why 70 is found at column 3.
  EXPECT_EQ(form.Grid->Cells(1, 0), "B");
  EXPECT_EQ(form.Grid->Cells(3, 0), "A");
  EXPECT_EQ(form.Grid->Cells(3, 5), "a5");
  EXPECT_EQ(form.Grid->ColWidths(3), 70);
  EXPECT_EQ(form.Grid->ColWidths(1), kColWidth);
}

TEST_F(VclGrid, TheEditorWritesCellsAndPassesKeysToTheGridFirst) {
  std::vector<WORD> keys;
  int buttonClicks = 0;
  form.Button1->OnClick = [&](TObject*) { ++buttonClicks; };
  form.Grid->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { keys.push_back(key); };
  form.Grid->SetOptions(form.Grid->Options() | goEditing);
  form.Grid->SetRow(2);
  form.Grid->SetCol(1);

  drive::TypeText(grid(), "ab");
  ASSERT_TRUE(drive::PumpUntil([&] { return form.Grid->Cells(1, 2) == "ab"; }, kPumpMs));
  EXPECT_TRUE(form.Grid->EditorMode());
  HWND editor = GetFocus();
  EXPECT_NE(editor, grid());
  drive::TypeText(editor, "铜");
  ASSERT_TRUE(drive::PumpUntil([&] { return form.Grid->Cells(1, 2) == "ab铜"; }, kPumpMs));

  drive::KeyPress(editor, VK_RETURN);  // the grid's, not the default button's
  drive::KeyPress(editor, VK_DOWN);
  drive::PumpUntil([&] { return form.Grid->Row() == 3; }, kPumpMs);
  EXPECT_EQ(form.Grid->Row(), 3);
  EXPECT_EQ(buttonClicks, 0);
  // Keys pressed in the editor reach the grid's OnKeyDown too. The Chinese character adds no
  // entry, as only the four key presses are recorded.
  EXPECT_EQ(keys, (std::vector<WORD>{'A', 'B', VK_RETURN, VK_DOWN}));

  // Typing replaces the loaded text and reaches the cell while the editor is still open, so Escape
  // has to put back what the cell held before.
  form.Grid->SetCells(1, 3, "old");
  form.Grid->SetEditorMode(true);
  drive::TypeText(GetFocus(), "x");
  drive::PumpUntil([&] { return form.Grid->Cells(1, 3) == "x"; }, kPumpMs);
  drive::KeyPress(GetFocus(), VK_ESCAPE);
  drive::PumpUntil([&] { return !form.Grid->EditorMode(); }, kPumpMs);
  EXPECT_FALSE(form.Grid->EditorMode());
  EXPECT_EQ(form.Grid->Cells(1, 3), "old");
  EXPECT_EQ(GetFocus(), grid());
}

TEST_F(VclGrid, AnAlwaysShownEditorFollowsTheCurrentCell) {
  std::vector<WORD> keys;
  form.Grid->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { keys.push_back(key); };
  form.Grid->SetCells(1, 1, "CTRL+F4");
  form.Grid->SetCells(2, 1, "F8");
  form.Grid->SetOptions(form.Grid->Options() | goEditing | goAlwaysShowEditor | goTabs);
  // Sends the focus away and back, so that the grid receives it with the new options in force and
  // the editor ends up with it.
  form.Button1->SetFocus();
  form.Grid->SetFocus();
  ASSERT_TRUE(drive::PumpUntil([&] { return form.Grid->EditorMode() && GetFocus() != grid(); }, kPumpMs));
  // This pointer serves the whole test: the same edit control moves from cell to cell and is
  // hidden, not destroyed, when its cell scrolls away.
  auto* editor = dynamic_cast<TEdit*>(TWinControl::FromHandle(GetFocus()));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Text(), "CTRL+F4");
  TRect cell = form.Grid->CellRect(1, 1);
  EXPECT_EQ(std::vector<long>({editor->Left(), editor->Top(), editor->Width()}),
            std::vector<long>({cell.Left, cell.Top, cell.Width()}));

  drive::KeyPress(GetFocus(), VK_TAB);
  drive::PumpUntil([&] { return form.Grid->Col() == 2; }, kPumpMs);
  EXPECT_EQ(editor->Text(), "F8");
  drive::TypeText(GetFocus(), "F9");  // the loaded text is selected: typing replaces it
  drive::PumpUntil([&] { return form.Grid->Cells(2, 1) == "F9"; }, kPumpMs);
  EXPECT_EQ(form.Grid->Cells(2, 1), "F9");
  drive::KeyPress(GetFocus(), VK_RETURN);
  EXPECT_TRUE(drive::PumpUntilIdle());
  // Enter does not close an always shown editor, yet the grid still sees the key.
  EXPECT_TRUE(form.Grid->EditorMode());
  EXPECT_EQ(keys.back(), VK_RETURN);

  form.Grid->SetTopRow(10);  // the current cell scrolls away: so does the editor
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_FALSE(editor->Visible());
  EXPECT_EQ(GetFocus(), grid());
}

}  // namespace
