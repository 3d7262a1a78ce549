/*
 * Paints a whole string grid in one pass in place of the base class's painting. OnPaint first has
 * Spans measure the columns and rows in view, then fills the backgrounds, draws the lines and puts
 * the highlight and text on top. Spans, End, the line positions and LineAfter share one rule: a
 * scrolled cell takes one pixel more than its size, a fixed cell does not. Changing it in one
 * place means changing it in all of them.
 */
#include "controls/xp/xp_string_grid.h"

#include <algorithm>
#include <vector>

#include "controls/xp/font_from.h"
#include "controls/faces/self_painting.h"

namespace {

constexpr COLORREF kGridLine = RGB(192, 192, 192);
constexpr COLORREF kSelectedText = RGB(255, 255, 255);
constexpr int kTextInset = 3;

// A cell along one direction: its index, where it starts and its size.
struct Span {
  int index;
  int start;
  int size;
  bool fixed;
};

// The cells in view along one direction: the fixed ones by their sizes, then
// those from `first` by size + 1 (the line before each), while they start
// within extent.
std::vector<Span> Spans(int fixed, int first, int count, int extent, int (TDrawGrid::*size)(int) const,
                        const TDrawGrid* grid) {
  std::vector<Span> spans;
  int at = 0;
  // With one fixed cell of 20 and scrolled cells of 50 and 60, the starts are 0, 20 and 71. The
  // last span may run past extent.
  for (int i = 0; i < fixed && at < extent; ++i) {
    spans.push_back(Span{i, at, (grid->*size)(i), true});
    at += spans.back().size;
  }
  for (int i = first; i < count && at < extent; ++i) {
    spans.push_back(Span{i, at, (grid->*size)(i), false});
    at += spans.back().size + 1;
  }
  return spans;
}

// The position just past the last cell, which is also where its closing line goes: 71 + 60 + 1 =
// 132 in the example above.
int End(const std::vector<Span>& spans) {
  if (spans.empty()) return 0;
  return spans.back().start + spans.back().size + (spans.back().fixed ? 0 : 1);
}

// Fixed spans come first, so the last one found gives the extent; without any it is 0.
int FixedExtent(const std::vector<Span>& spans) {
  int extent = 0;
  for (const Span& s : spans)
    if (s.fixed) extent = s.start + s.size;
  return extent;
}

}  // namespace

// Called in this body because the LineAfter override takes effect only after the base constructor
// has finished.
TXPStringGrid::TXPStringGrid(TComponent* owner) : TBordered<TStringGrid>(owner) { Changed(); }

int TXPStringGrid::LineAfter(bool, bool fixedCell) const { return fixedCell ? 0 : 1; }

void TXPStringGrid::WndProc(TMessage& message) {
  if (HandlePaintMessage(this, message, [this](HDC dc) { OnPaint(dc); })) return;
  TBordered<TStringGrid>::WndProc(message);
}

void TXPStringGrid::OnPaint(HDC dc) {
  int w = ClientWidth(), h = ClientHeight();
  FillSolid(dc, RECT{0, 0, w, h}, ColorToRGB(Color()));
  std::vector<Span> cols = Spans(FixedCols(), LeftCol(), ColCount(), w, &TDrawGrid::ColWidths, this);
  std::vector<Span> rows = Spans(FixedRows(), TopRow(), RowCount(), h, &TDrawGrid::RowHeights, this);
  // Where the cells end before the client area does, the bands and lines stop with them and the
  // rest keeps Color.
  int right = std::min(End(cols), w), bottom = std::min(End(rows), h);
  COLORREF fixedColour = ColorToRGB(FixedColor());
  if (FixedRows() > 0) FillSolid(dc, RECT{0, 0, right, FixedExtent(rows)}, fixedColour);
  if (FixedCols() > 0) FillSolid(dc, RECT{0, 0, FixedExtent(cols), bottom}, fixedColour);

  HBRUSH line = CreateSolidBrush(kGridLine);
  for (const Span& row : rows) {
    int y = row.start + row.size + (row.fixed ? 0 : 1);
    // One pixel beyond right, so that the line also covers the corner where it meets the last
    // column's line.
    RECT r{0, y, right + 1, y + 1};
    FillRect(dc, &r, line);
  }
  for (const Span& col : cols) {
    int x = col.start + col.size + (col.fixed ? 0 : 1);
    RECT r{x, 0, x + 1, bottom};
    FillRect(dc, &r, line);
  }
  DeleteObject(line);

  HFONT font = CreateFontFrom(Font());
  HGDIOBJ oldFont = SelectObject(dc, font);
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF textColour = ColorToRGB(Font()->Color());
  COLORREF oldColour = SetTextColor(dc, textColour);
  COLORREF highlight = ColorToRGB(clHighlight);
  bool rowSelect = Options() & goRowSelect;
  for (const Span& row : rows) {
    for (const Span& col : cols) {
      // Fixed cells are never highlighted, even in the current row with goRowSelect.
      bool current = !row.fixed && !col.fixed && row.index == Row() && (col.index == Col() || rowSelect);
      // Shifted by one to spare the line before the cell: a start of 20 and size of 50 fill pixels
      // 21 to 70, between the lines at 20 and 71.
      if (current) FillSolid(dc, RECT{col.start + 1, row.start + 1, col.start + col.size + 1, row.start + row.size + 1},
                        highlight);
      AnsiString text = Cells(col.index, row.index);
      if (text.IsEmpty()) continue;
      SetTextColor(dc, current ? kSelectedText : textColour);
      RECT r{col.start + kTextInset, row.start, col.start + col.size - kTextInset, row.start + row.size};
      DrawTextA(dc, text.c_str(), text.Length(), &r, DT_SINGLELINE | DT_VCENTER);
    }
  }
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  // The font has to leave the device context before it is deleted.
  SelectObject(dc, oldFont);
  DeleteObject(font);
}
