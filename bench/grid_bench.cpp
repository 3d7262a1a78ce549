#include <benchmark/benchmark.h>

#include <cstdio>

#include "platform/testing/pictures/direct_painter.h"
#include "platform/testing/pictures/memory_dc.h"
#include "platform/vcl/vcl.h"
#include "platform/win/gdi/glyph_switch.h"

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;
constexpr int kRows = 40;
constexpr int kCols = 20;

COLORREF CellColor(int row) {
  TColor color = row == 0 ? clGray : row % 2 ? clBlack : clMaroon;
  return static_cast<COLORREF>(color);
}
COLORREF TextColor(int row) { return row % 3 ? RGB(255, 80, 80) : RGB(0, 255, 0); }

// A quote-list-like grid filling 1000 x 700: a header row, 39 data rows of
// 20 columns, every cell drawn by OnDrawCell (background, right-aligned number).
class QuoteForm : public TForm {
 public:
  QuoteForm(bool ownerDraw, int rowHeight) : TForm(nullptr) {
    SetBorderStyle(bsNone);
    SetClientWidth(kWidth);
    SetClientHeight(kHeight);
    Grid = new TStringGrid(this);
    Grid->SetParent(this);
    Grid->SetAlign(alClient);
    Grid->SetBorderStyle(bsNone);
    Grid->SetScrollBars(ssNone);
    Grid->SetColCount(kCols);
    Grid->SetRowCount(kRows);
    Grid->SetFixedCols(0);
    Grid->SetDefaultColWidth(kWidth / kCols - 1);
    Grid->SetDefaultRowHeight(rowHeight);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        std::snprintf(text_[r][c], sizeof text_[r][c], r ? "%d.%02d" : "沪铜%02d", 31000 + r * 7 + c, c);
        if (!ownerDraw) Grid->SetCells(c, r, text_[r][c]);
      }
    if (!ownerDraw) return;
    Grid->DefaultDrawing = false;
    Grid->OnDrawCell = [this](TObject*, int col, int row, TRect rect, TGridDrawState state) {
      TCanvas* canvas = Grid->Canvas();
      canvas->Brush()->SetColor(state & gdSelected ? clNavy : static_cast<TColor>(CellColor(row)));
      canvas->FillRect(rect);
      HDC dc = canvas->Handle();
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, TextColor(row));
      RECT r = rect.ToRECT();
      DrawTextA(dc, text_[row][col], -1, &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    };
  }
  TStringGrid* Grid;
  const char* Text(int col, int row) const { return text_[row][col]; }

 private:
  char text_[kRows][kCols][24];
};


// The row height of the grid's font; measuring also starts the GUI the windows need.
int RowHeightOfDefaultFont() {
  platform::testing::MemoryDC dc;
  TFont font;
  SelectObject(dc.dc(), font.Handle());
  SIZE size{};
  GetTextExtentPoint32A(dc.dc(), "8", 1, &size);
  return std::min<int>(size.cy + 2, kHeight / kRows - 1);
}

// One whole repaint of the grid's window, as after an Invalidate; glyphs 0
// draws every text as a whole string through Qt.
void BM_GridRepaint(benchmark::State& state) {
  platform::GlyphCacheScope glyphs(state.range(1) != 0);
  QuoteForm form(state.range(0) != 0, RowHeightOfDefaultFont());
  form.Show();
  HWND grid = form.Grid->Handle();
  UpdateWindow(grid);
  for (auto _ : state) {
    InvalidateRect(grid, nullptr, TRUE);
    UpdateWindow(grid);
  }
  state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_GridRepaint)
    ->ArgNames({"owner_draw", "glyphs"})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond);

// The baseline of BM_GridRepaint: the same cell fills and texts in the same
// font drawn straight with QPainter on an image of the window's size.
void BM_GridRepaintDirect(benchmark::State& state) {
  int rowHeight = RowHeightOfDefaultFont();
  QuoteForm form(true, rowHeight);
  TFont font;
  platform::testing::DirectPainter painter(kWidth, kHeight);
  painter.SetFont(font.Handle());
  int texts[kRows][kCols];
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) texts[r][c] = painter.AddText(form.Text(c, r));
  int colWidth = kWidth / kCols - 1;
  for (auto _ : state) {
    painter.Begin();
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        RECT cell{c * (colWidth + 1), r * (rowHeight + 1), c * (colWidth + 1) + colWidth, r * (rowHeight + 1) + rowHeight};
        painter.Fill(cell, CellColor(r));
        painter.TextInRect(texts[r][c], cell, TextColor(r));
      }
    painter.End();
  }
  state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_GridRepaintDirect)->Unit(benchmark::kMillisecond);

// Repainting one row, as a quote change does.
void BM_GridRowRepaint(benchmark::State& state) {
  QuoteForm form(true, RowHeightOfDefaultFont());
  form.Show();
  HWND grid = form.Grid->Handle();
  UpdateWindow(grid);
  int row = 1;
  for (auto _ : state) {
    TRect r = form.Grid->CellRect(0, row);
    RECT band{0, r.Top, kWidth, r.Bottom};
    InvalidateRect(grid, &band, FALSE);
    UpdateWindow(grid);
    row = row % (kRows - 1) + 1;
  }
}
BENCHMARK(BM_GridRowRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
