// The bar table: the chart's bars as rows of time, prices, volume and amount
// in the owner-drawn grid DrawGrid1, shown in place of the drawn chart.
#include <algorithm>
#include <cstdio>

#include "charts/series/series_instrument.h"
#include "techchart/kline/bar_table_cells.h"
#include "marketdata/theme.h"
#include "marketdata/instruments/time_zones.h"
#include "platform/vcl/vcl.h"
#include "shell/page/mv_cmd_box.h"
#include "shell/view/child_view.h"
#include "techchart/kline/tech_form.h"

namespace {

constexpr int kColumns = 7;
constexpr int kColumnWidth = 82;
constexpr DWORD kModeBarTable = 0x2;
// Leaving the table keeps mode bits 0, 2 and 3 and drops bit 1 and every bit from 4 up.
constexpr DWORD kModeKeptOnLeave = 0xD;
constexpr int kMaxDecimals = 10;
constexpr const char* kHeaders[kColumns] = {"时间", "开", "高", "低", "收", "成交量", "成交额"};

// Color index of a price against the previous bar's close: 20 above, 18 below. A zero price would
// otherwise count as a fall, so it gets the neutral 19, as do an equal price and the first bar.
int PriceColor(DWORD value, const BARDATA* previous) {
  if (!previous || value == 0 || value == previous->close) return 19;
  return value > previous->close ? 20 : 18;
}

}  // namespace

// Row 0 is the heading and row r shows bars[r - 1]. On false the text has not been written, so the
// caller must not draw it.
bool MakeBarTableCell(int col, int row, const BARDATA* bars, int count, int period, const SeriesInstrument& s,
                      BarTableCell& cell) {
  if (col < 0 || col >= kColumns) return false;
  cell.alignment = col == 0 ? 0 : 2;
  if (row == 0) {
    cell.color = 21;
    // For market type 2 the last heading changes, but the rows below still print bar.amount.
    std::snprintf(cell.text, sizeof cell.text, "%s", col == 6 && s.marketType == 2 ? "持仓量" : kHeaders[col]);
    return true;
  }
  const int b = row - 1;
  // The grid keeps at least one row under the heading, so row 1 can be asked for while there are
  // no bars.
  if (!bars || b < 0 || b >= count) return false;
  const BARDATA& bar = bars[b];
  cell.color = 30;
  if (col == 0) {
    // A copy, because the zone shift below changes t in place. Daily bars print their date
    // unshifted.
    PACKTIME t = bar.time;
    if (IsDailyPeriod(period)) {
      std::snprintf(cell.text, sizeof cell.text, "%02u-%02u-%02u", PackYear(t), PackMonth(t), PackDay(t));
    } else {
      if (s.table) ShiftToZoneTime(gTimeZones, s.instrument.market, s.cls, t);
      std::snprintf(cell.text, sizeof cell.text, "%02u-%02u %02u:%02u", PackMonth(t), PackDay(t), PackHour(t),
                    PackMinute(t));
    }
  } else if (col <= 4) {
    const DWORD value = col == 1 ? bar.open : col == 2 ? bar.high : col == 3 ? bar.low : bar.close;
    char format[16];
    // Builds the format first: 2 decimals give "%-8.2f", and a value of 12340 with divisor 1000
    // then prints as 12.34. The clamp also bounds the length of the format, which has to fit in 16
    // bytes.
    std::snprintf(format, sizeof format, "%%-8.%df", std::clamp(static_cast<int>(s.decimals), 0, kMaxDecimals));
    std::snprintf(cell.text, sizeof cell.text, format, value / static_cast<double>(s.divisor ? s.divisor : 1));
    cell.color = PriceColor(value, b > 0 ? &bars[b - 1] : nullptr);
  } else if (col == 5) {
    std::snprintf(cell.text, sizeof cell.text, "%8.0f", bar.volume / static_cast<double>(s.volumeUnit ? s.volumeUnit : 1));
  } else if (s.marketType == 1 || s.marketType == 6) {
    // Counted in ten thousands here: an amount of 1234567 prints as 123.46.
    std::snprintf(cell.text, sizeof cell.text, "%8.2f", bar.amount * 0.0001);
  } else {
    std::snprintf(cell.text, sizeof cell.text, "%8.0f", static_cast<double>(bar.amount));
  }
  return true;
}

// Creates the grid hidden, with the heading and one empty row; the real row count is not set here.
// Two is the smallest count that leaves a scrolling row beside the fixed one.
void TTechForm::BuildBarTable() {
  DrawGrid1 = new TDrawGrid(this);
  DrawGrid1->SetParent(this);
  DrawGrid1->SetAlign(alClient);
  DrawGrid1->SetVisible(false);
  DrawGrid1->SetColCount(kColumns);
  DrawGrid1->SetDefaultColWidth(kColumnWidth);
  DrawGrid1->SetRowCount(2);
  DrawGrid1->SetFixedCols(0);
  DrawGrid1->SetFixedRows(1);
  DrawGrid1->SetOptions(goRowSelect | goHorzLine | goColSizing | goThumbTracking);
  DrawGrid1->SetColor(RGB(0, 0, 0));
  DrawGrid1->Font()->SetName("Tahoma");
  DrawGrid1->Font()->SetHeight(-12);
  // The grid paints no cell contents itself; DrawGrid1DrawCell does background and text.
  DrawGrid1->DefaultDrawing = false;
  DrawGrid1->OnDrawCell = [this](TObject*, int col, int row, TRect rect, TGridDrawState) {
    DrawGrid1DrawCell(col, row, rect);
  };
  DrawGrid1->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
    DrawGrid1MouseDown(button, x, y);
  };
  // Comes after the handlers are set, so the first paint already finds them. A view whose flags
  // ask for the table opens with it.
  if ((Attr.viewFlags & kModeBarTable) && !DrawGrid1->Visible()) {
    DrawGrid1->SetVisible(true);
    if (DrawGrid1->CanFocus()) DrawGrid1->SetFocus();
  }
}

// False as well before BuildBarTable has created the grid.
bool TTechForm::BarTableShown() const { return DrawGrid1 && DrawGrid1->Visible(); }

// Needs the grid from BuildBarTable. The mode bit is cleared and the grid hidden before the chart
// is rendered, so the drawing runs with the chart's own mode in force.
void TTechForm::LeaveBarTable() {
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
  // The selected row is tested first, so its color wins over the striping of even and odd rows.
  const int background = row == DrawGrid1->Row() ? 63 : row == 0 ? 33 : row % 2 == 0 ? 62 : 16;
  HBRUSH brush = CreateSolidBrush(ChartColor(background));
  FillRect(dc, &r, brush);
  // Deleted before the early return below, so a cell without a bar leaks no brush. Such a cell
  // still gets its background.
  DeleteObject(brush);
  BarTableCell cell;
  if (!MakeBarTableCell(col, row, bars, static_cast<int>(barCount), Attr.period, DescribeInstrument(Attr.instrument),
                        cell))
    return;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ChartColor(cell.color));
  DrawTextInRect(this, dc, r, cell.text, cell.alignment, 0);
}

// Any button activates the view, but only the right one opens the menu, which is placed in screen
// coordinates.
void TTechForm::DrawGrid1MouseDown(TMouseButton button, int x, int y) {
  Activate();
  if (button != mbRight) return;
  const TPoint screen = DrawGrid1->ClientToScreen(TPoint{x, y});
  PopupMenuAt(screen.x, screen.y);
}
