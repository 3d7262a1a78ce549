// The bar table: the chart's bars as rows of time, prices, volume and amount
// in the owner-drawn grid DrawGrid1, shown in place of the drawn chart.
#include "charts/series/series_instrument.h"
#include "techchart/kline/input/bar_table_cells.h"
#include "marketdata/theme.h"
#include "platform/vcl/vcl.h"
#include "shell/page/mv_cmd_box.h"
#include "shell/view/child_view.h"
#include "techchart/kline/form/tech_form.h"

namespace {

constexpr int kColumns = 7;
constexpr int kColumnWidth = 82;
constexpr DWORD kModeBarTable = 0x2;
// Leaving the table keeps mode bits 0, 2 and 3 and drops bit 1 and every bit from 4 up.
constexpr DWORD kModeKeptOnLeave = 0xD;

}  // namespace

// The grid gets the form as owner and starts hidden; it is shown and focused here only when
// viewFlags already carries kModeBarTable.
void TTechForm::BuildBarTable() {
  DrawGrid1 = new TDrawGrid(this);
  DrawGrid1->SetParent(this);
  DrawGrid1->SetAlign(alClient);
  DrawGrid1->SetVisible(false);
  DrawGrid1->SetColCount(kColumns);
  DrawGrid1->SetDefaultColWidth(kColumnWidth);
  // A VCL grid needs more rows than fixed ones, so with one heading row two is the smallest count.
  DrawGrid1->SetRowCount(2);
  DrawGrid1->SetFixedCols(0);
  DrawGrid1->SetFixedRows(1);
  DrawGrid1->SetOptions(goRowSelect | goHorzLine | goColSizing | goThumbTracking);
  DrawGrid1->Font()->SetName("Tahoma");
  DrawGrid1->Font()->SetHeight(-12);
  // With default drawing off, the OnDrawCell handler has to paint the whole cell, background
  // included.
  DrawGrid1->DefaultDrawing = false;
  DrawGrid1->OnDrawCell = [this](TObject*, int col, int row, TRect rect, TGridDrawState) {
    DrawGrid1DrawCell(col, row, rect);
  };
  DrawGrid1->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
    DrawGrid1MouseDown(button, x, y);
  };
  if ((Attr.viewFlags & kModeBarTable) && !DrawGrid1->Visible()) {
    DrawGrid1->SetVisible(true);
    if (DrawGrid1->CanFocus()) DrawGrid1->SetFocus();
  }
}

// The null test makes this false while there is no grid, so key and mouse handlers need no check
// of their own.
bool TTechForm::BarTableShown() const { return DrawGrid1 && DrawGrid1->Visible(); }

void TTechForm::LeaveBarTable() {
  // Flags of 0x17, for example, become 0x5.
  Attr.viewFlags &= kModeKeptOnLeave;
  DrawGrid1->SetVisible(false);
  DrawGrid1->SetRowCount(2);
  ::SetFocus(Handle());
  RenderChart();
  Refresh(true);
  if (PagingBox) ShowWindow(PagingBox->Handle(), SW_SHOW);
}

void TTechForm::DrawGrid1DrawCell(int col, int row, const TRect& rect) {
  HDC dc = DrawGrid1->Canvas()->Handle();
  RECT r{rect.Left, rect.Top, rect.Right + 1, rect.Bottom};
  // The first match wins: with row 4 current, row 0 gets 33, row 3 gets 16, row 4 gets 63 instead
  // of its stripe, and row 6 gets 62.
  const int background = row == DrawGrid1->Row() ? 63 : row == 0 ? 33 : row % 2 == 0 ? 62 : 16;
  HBRUSH brush = CreateSolidBrush(ChartColor(background));
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  BarTableCell cell;
  // The background is already filled by now, so a cell without text still shows its row's colour.
  if (!MakeBarTableCell(col, row, bars, static_cast<int>(barCount), Attr.period, DescribeInstrument(Attr.instrument),
                        cell))
    return;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ChartColor(cell.color));
  DrawTextInRect(this, dc, r, cell.text, cell.alignment, 0);
}

void TTechForm::DrawGrid1MouseDown(TMouseButton button, int x, int y) {
  Activate();
  // Any button activates the chart, but just the right one goes on to the menu.
  if (button != mbRight) return;
  const TPoint screen = DrawGrid1->ClientToScreen(TPoint{x, y});
  PopupMenuAt(screen.x, screen.y);
}
