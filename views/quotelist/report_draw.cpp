// TReport: drawing one cell of the grid.
#include <cstring>

#include "marketdata/theme.h"
#include "shell/view/quote_fields.h"
#include "views/quotelist/column_titles.h"
#include "views/quotelist/quote_cell.h"
#include "views/quotelist/report.h"

namespace {

// Paints one grid cell at a time straight onto the grid's canvas with GDI. The draw handler picks
// a background from the cell's position and fills it, then hands row 0 to the header painter and
// turns a data row into a QuoteCell that decides text, colours and layout. Header and data cells
// both end with the border routine when GridLines is set. Grid rows count from 1 for data, so grid
// row n is Rows[n - 1].
constexpr int kFontName = 0;
constexpr int kFontNumber = 1;
constexpr int kFontTitle = 2;
constexpr int kAlignRight = 2;
constexpr int kAlignMiddle = 0;
constexpr char kMarkDown[] = "↓";
constexpr char kMarkUp[] = "↑";

void Fill(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// Only the bottom and right edges are drawn, so neighbouring cells share one line. LineTo leaves
// out its end point, which is why the vertical line runs to top - 1.
void Borders(HDC dc, const RECT& r) {
  HPEN pen = CreatePen(PS_SOLID, 1, ListColor(kKeyBorder));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, r.left, r.bottom - 1, nullptr);
  LineTo(dc, r.right - 1, r.bottom - 1);
  LineTo(dc, r.right - 1, r.top - 1);
  SelectObject(dc, old);
  DeleteObject(pen);
}

}  // namespace

void TReport::DrawHeaderCell(HDC dc, const RECT& rect, int col) {
  HGDIOBJ old = SelectObject(dc, Fonts[kFontTitle]);
  const int field = Attr.columnIds[col];
  char title[48];
  // The sort column is kept as a field id, not a position, so the mark follows its field when
  // columns are moved.
  const bool sorted = static_cast<DWORD>(field) == Attr.sortColumn;
  std::snprintf(title, sizeof title, "%s%s", HeaderColumnTitle(field, CurrentBlock),
                sorted ? (Direction ? kMarkDown : kMarkUp) : "");
  SetTextColor(dc, ListColor(sorted ? kKeySortTitle : kKeyHeaderTitle));
  DrawTextInRect(this, dc, rect, title, kAlignRight, kAlignMiddle);
  SelectObject(dc, old);
  if (GridLines) Borders(dc, rect);
}

void TReport::DrawGrid1DrawCell(int col, int row, const TRect& r, TGridDrawState) {
  if (col < 0 || col >= kMaxColumns || !DrawGrid1->HandleAllocated()) return;
  HDC dc = DrawGrid1->Canvas()->Handle();
  const RECT rect{r.Left, r.Top, r.Right, r.Bottom};
  const bool fixedCol = col < DrawGrid1->FixedCols();
  // The order of the tests matters: the selected row wins over the stripes, but its fixed columns
  // keep the colour they would have anyway.
  int backKey = kKeyOddRow;
  if (row == DrawGrid1->Row() && !fixedCol)
    backKey = kKeySelectedBack;
  else if (row == 0)
    backKey = kKeyHeaderBack;
  else if (row % 2 == 0)
    backKey = kKeyEvenRow;
  COLORREF back = ListColor(backKey);
  SetBkColor(dc, back);
  SetBkMode(dc, OPAQUE);
  RECT wide = rect;
  ++wide.right;
  Fill(dc, wide, back);
  if (row == 0) {
    DrawHeaderCell(dc, rect, col);
    return;
  }
  // An empty list still has one grid row below the header (see SetGridRows), and it must not index
  // Rows.
  if (RowCount == 0 || row > RowCount) {
    TextOutA(dc, rect.left + 1, rect.top + 1, "   ", 3);
    return;
  }
  const int field = Attr.columnIds[col];
  const STKITEM& item = Rows[row - 1];
  const bool flashing = FlashBitOf(field) != 0 && IsRowFlashing(row);
  QuoteCellInput input{STKPTR(item.market, item.cls, item.index).Packed(), row, flashing ? item.flashValue : 0,
                       InvertDisplay != 0};
  const QuoteCell cell = QuoteCellOf(field, input);
  const auto shown = [&](int key) { return cell.stale ? GreyedColor(ListColor(key), back) : ListColor(key); };
  HGDIOBJ old = SelectObject(dc, Fonts[field == 1 ? kFontName : kFontNumber]);
  if (cell.twoPart) {
    DrawTwoPartText(this, dc, rect, shown(cell.colorKey), shown(cell.secondColorKey), cell.text, cell.second,
                    kAlignRight, kAlignMiddle);
  } else {
    if (cell.inverted) {
      Fill(dc, rect, ListColor(kKeyInvertedBack));
      // The mode is OPAQUE, so the text background must change with the fill, or the glyphs would
      // sit on the old row colour.
      SetBkColor(dc, ListColor(kKeyInvertedBack));
      SetTextColor(dc, ListColor(kKeyInvertedText));
    } else {
      SetTextColor(dc, shown(cell.colorKey));
    }
    DrawTextInRect(this, dc, rect, cell.text, kAlignRight, kAlignMiddle);
  }
  SelectObject(dc, old);
  if (GridLines) Borders(dc, rect);
}
