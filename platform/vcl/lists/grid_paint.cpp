// Painting the grid: lines, then each cell in view, filled and drawn.
#include "platform/vcl/graphics/canvas_font.h"
#include "platform/vcl/lists/grid.h"
#include "platform/vcl/lists/grid_axis.h"
#include "platform/vcl/drawn/scrollbar.h"

using platform::vcl::PlacedCell;

namespace {

// Combines the system colour flag with an index, so ColorToRGB looks the colour up when it is used
// rather than fixing it here.
constexpr TColor clHighlightText = kSystemColorFlag | COLOR_HIGHLIGHTTEXT;

// The brush lives for one fill and is never selected into dc, so nothing has to be restored.
// FillRect leaves out the right and bottom edges of r, so rectangles that share an edge do not
// overlap.
void FillSolid(HDC dc, const RECT& r, TColor color) {
  HBRUSH brush = CreateSolidBrush(ColorToRGB(color));
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// A raised edge inside r, drawn without the canvas's pen (the cell handler's).
void RaisedEdge(HDC dc, const TRect& r) {
  // In a cell one pixel wide or high, the light and dark edges would fall on the same pixels.
  if (r.Width() < 2 || r.Height() < 2) return;
  FillSolid(dc, RECT{r.Left, r.Top, r.Right - 1, r.Top + 1}, clBtnHighlight);
  FillSolid(dc, RECT{r.Left, r.Top, r.Left + 1, r.Bottom - 1}, clBtnHighlight);
  // The shadow takes the shared corners: in a 10 by 10 cell at 0, the light lines cover pixels 0
  // to 8 and the shadow lines run through to 9.
  FillSolid(dc, RECT{r.Left, r.Bottom - 1, r.Right, r.Bottom}, clBtnShadow);
  FillSolid(dc, RECT{r.Right - 1, r.Top, r.Right, r.Bottom}, clBtnShadow);
}

}  // namespace

void TDrawGrid::Paint() {
  TCanvas* canvas = Canvas();
  HDC dc = canvas->Handle();
  if (!dc) return;
  platform::vcl::UseFont(canvas, Font());
  int width = AreaWidth(), height = AreaHeight();
  if (vbar_ && vbar_->Visible() && hbar_ && hbar_->Visible())
    FillSolid(dc, RECT{width, height, ClientWidth(), ClientHeight()}, clBtnFace);
  // The placed cells are worked out once and used for both lines and cells, so the two agree on
  // every position.
  std::vector<PlacedCell> cols = cols_->InView(width), rows = rows_->InView(height);
  PaintLines(dc, cols, rows, width, height);
  TRect clip = canvas->ClipRect();
  for (const PlacedCell& row : rows) {
    // The cell ends where its line begins, so filling the cell later does not wipe out the lines
    // already painted. A row that ends exactly at the clip's top has no pixel inside it and is
    // skipped.
    int bottom = row.start + rows_->Size(row.index);
    if (bottom <= clip.Top || row.start >= clip.Bottom) continue;
    for (const PlacedCell& col : cols) {
      int right = col.start + cols_->Size(col.index);
      if (right <= clip.Left || col.start >= clip.Right) continue;
      PaintCell(col.index, row.index, Rect(col.start, row.start, right, bottom));
    }
  }
}

// Each line follows its cell and runs across the cells in view; the part
// beside fixed cells is a fixed line (goFixed...Line), the rest a plain one.
void TDrawGrid::PaintLines(HDC dc, const std::vector<PlacedCell>& cols, const std::vector<PlacedCell>& rows,
                           int width, int height) {
  // Finds where the cells in view end, including the last line: a last cell at 180 of size 50 with
  // a line of 1 gives 231, cut to 200 in an area of 200. With no cells it gives 0, which leaves
  // the crossing lines no length.
  auto reach = [](const Axis& axis, const std::vector<PlacedCell>& placed, int limit) {
    if (placed.empty()) return 0;
    const PlacedCell& last = placed.back();
    return std::min(last.start + axis.Size(last.index) + axis.LineAfter(last.index), limit);
  };
  int right = reach(*cols_, cols, width), bottom = reach(*rows_, rows, height);
  // Silver lines would not show on a silver grid. Comparing RGB values also catches a system
  // colour that resolves to silver.
  TColor plain = ColorToRGB(Color()) == ColorToRGB(clSilver) ? clGray : clSilver;
  auto lines = [&](const Axis& axis, const std::vector<PlacedCell>& placed, bool vertical, TGridOptions fixedOption,
                   TGridOptions option) {
    const Axis& other = vertical ? *rows_ : *cols_;
    int across = vertical ? bottom : right, fixedAcross = std::min(other.FixedExtent(), across);
    for (const PlacedCell& cell : placed) {
      int at = cell.start + axis.Size(cell.index), line = axis.LineAfter(cell.index);
      if (line <= 0) continue;
      bool fixedCell = cell.index < axis.fixed;
      // Splits the line where the fixed cells of the other axis end: with 60 fixed pixels out of
      // 200, the parts are 0 to 60 and 60 to 200. A line that follows a fixed cell counts as fixed
      // in both parts.
      int parts[3] = {0, fixedAcross, across};
      for (int part = 0; part < 2; ++part) {
        bool fixedPart = fixedCell || part == 0;
        if (parts[part] >= parts[part + 1] || !(options_ & (fixedPart ? fixedOption : option))) continue;
        RECT r = vertical ? RECT{at, parts[part], at + line, parts[part + 1]}
                          : RECT{parts[part], at, parts[part + 1], at + line};
        FillSolid(dc, r, fixedPart ? clBlack : plain);
      }
    }
  };
  lines(*cols_, cols, true, goFixedVertLine, goVertLine);
  lines(*rows_, rows, false, goFixedHorzLine, goHorzLine);
}

void TDrawGrid::PaintCell(int col, int row, const TRect& rect) {
  TCanvas* canvas = Canvas();
  bool fixed = col < FixedCols() || row < FixedRows();
  TGridDrawState state = 0;
  if (fixed) {
    state |= gdFixed;
  } else {
    TGridRect sel = Selection();
    if (col >= sel.Left && col <= sel.Right && row >= sel.Top && row <= sel.Bottom) state |= gdSelected;
    // Focus in the editor counts as the grid's own, so the current cell keeps its focused state
    // during editing.
    if (col == Col() && row == Row() && (Focused() || EditorHasFocus())) state |= gdFocused;
  }
  if (DefaultDrawing) {
    // With columns 1 to 3 selected and the focus on 2, cells 1 and 3 are highlighted and 2 keeps
    // the plain colour, unless one of the two options is set.
    bool highlight = (state & gdSelected) &&
                     (!(state & gdFocused) || (options_ & (goDrawFocusSelected | goRowSelect)));
    canvas->Brush()->SetColor(fixed ? fixedColor_ : highlight ? clHighlight : Color());
    canvas->Font()->SetColor(highlight ? clHighlightText : Font()->Color());
    canvas->FillRect(rect);
  }
  // Runs after the fill and before the edge and focus rectangle, which therefore lie on top.
  // Without DefaultDrawing, DrawCell must paint the background too.
  DrawCell(col, row, rect, state);
  if (!DefaultDrawing) return;
  if (fixed && (options_ & (goFixedVertLine | goFixedHorzLine))) RaisedEdge(canvas->Handle(), rect);
  if ((state & gdFocused) && !editing_ && !(options_ & goRowSelect)) {
    RECT r = rect.ToRECT();
    DrawFocusRect(canvas->Handle(), &r);
  }
}

void TDrawGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
  if (OnDrawCell) OnDrawCell(this, col, row, rect, state);
}
