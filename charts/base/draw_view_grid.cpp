// The detail grid under the information panel: the day's ticks (with the
// big-order filter), the market's index rows, or the broker queue; its
// layout, its cells, freezing and keeping the newest row in view.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "charts/base/broker_queue.h"
#include "charts/base/draw_view.h"
#include "foundation/files/clamped_integer.h"
#include "charts/series/distribute_price.h"
#include "charts/series/series_instrument.h"
#include "feed/requests/request_operations.h"
#include "foundation/files/dbf_table.h"
#include "foundation/files/gbk_text.h"
#include "foundation/windows/etooltip.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/theme.h"
#include "marketdata/instruments/time_zones.h"

namespace {

constexpr int kBackground = 0;  // COLOR01
constexpr int kOutline = 13;    // COLOR14
constexpr int kIndexText = 23;  // COLOR24
constexpr int kLabelText = 30;  // COLOR31
constexpr int kNeutral = 32;    // COLOR33
constexpr int kHeaderRow = 54;  // COLOR55
constexpr int kLabelFont = 1;
constexpr int kValueFont = 2;

// Sides other than 0 and 1 get the level colour, so a tick with no clear direction is neither up
// nor down.
COLORREF SideColour(BYTE side) {
  return gColorTable[side == 0 ? kColorPriceUp : side == 1 ? kColorPriceDown : kColorPriceLevel];
}

// The ticks agent wins whenever it exists, even if its series is still empty; only without it does
// the summary serve. A null series comes back with count 0, so callers can loop or size rows
// without a separate test.
const TICKREC* GridTicks(int ticksAgent, int summaryAgent, int& count) {
  count = 0;
  const int agent = DataAgentAt(ticksAgent) ? ticksAgent : summaryAgent;
  const void* series = GetDataAgentSeries(agent, count);
  if (!series) count = 0;
  return static_cast<const TICKREC*>(series);
}

// The level the grid's first tick changes from, when its series is a summary
// that starts after a record of the day.
const float* LevelBeforeGridTicks(int ticksAgent, int summaryAgent) {
  // This must choose between the agents by the same test as GridTicks, or the level would belong
  // to another series than the ticks. Null sends DetailTickChange to OpenInterestChange instead.
  if (DataAgentAt(ticksAgent)) return nullptr;
  const CDataAgent* summary = DataAgentAt(summaryAgent);
  return summary && summary->hasLevelBefore ? &summary->levelBefore : nullptr;
}

}  // namespace

// Null until showbrokerClick has opened the file and found both fields it needs; the table then
// stays open for later switches and for LookupBrokerName.
TDbfTable* gBrokerTable = nullptr;
// A relative path, so it is resolved against the process's current directory.
const char kBrokerListFile[] = "..\\cfg\\Brokerlist.dbf";

// Rebuilds the list of big ticks from nothing. It holds indexes into the series in rising order,
// not copies, so it fits only the series it was made from. The threshold counts lots: 50 lots with
// a unit of 100 keeps volumes from 5000 up.
void TDrawView::CollectBigOrders(const void* series, int count, float unit) {
  bigOrders_.clear();
  // A threshold of zero or less means no filter. FillDetailGrid and TickOfRow test the same
  // condition, so the empty list is not mistaken for a day without big orders.
  if (BigOrderThreshold <= 0) return;
  const auto* ticks = static_cast<const TICKREC*>(series);
  const float least = static_cast<float>(BigOrderThreshold) * unit;
  for (int i = 0; i < count; ++i) {
    // Written as a negated comparison, so a NaN volume would be skipped as well.
    if (!(ticks[i].volume >= least)) continue;
    try {
      // Room grows from 1024 entries by doubling, to 2048, 4096 and so on. A failed reserve leaves
      // the entries already listed intact, which the handler below relies on.
      if (bigOrders_.size() == bigOrders_.capacity()) bigOrders_.reserve(std::max<size_t>(1024, bigOrders_.size() * 2));
      bigOrders_.push_back(i);
    } catch (const std::bad_alloc&) {
      break;  // the list stays as far as it could grow
    }
  }
}

// Takes an index into the series, not a grid row; TickOfRow makes the one from the other. An index
// outside the series gives 0.
double TDrawView::DetailTickChange(int tick) const {
  int count = 0;
  const TICKREC* ticks = GridTicks(TrendAgentTicks, TrendAgentTickSummary, count);
  if (!ticks || tick < 0 || tick >= count) return 0;
  // Only the first tick has no predecessor in the series. If a summary knows the level before it,
  // say 5000, and the tick stands at 5020, the change is +20.
  const float* before = tick == 0 ? LevelBeforeGridTicks(TrendAgentTicks, TrendAgentTickSummary) : nullptr;
  if (before) return static_cast<double>(ticks[0].amount) - *before;
  return OpenInterestChange(ticks, tick, DescribeInstrument(Attr.instrument));
}

// Turns a grid row into a series index, or -1 for the header and for rows without a big order.
// Unfiltered, the result is not checked against the series length, so the caller must do that.
int TDrawView::TickOfRow(int row) const {
  if (!StringGrid1 || row < 1) return -1;
  const int n = StringGrid1->RowCount();
  // The row count includes the header. With 5 ticks n is 6: top-down, row 1 is tick 0 and row 5 is
  // tick 4; bottom-up, row 1 is 6 - 1 - 1 = 4 and row 5 is 0.
  const int listed = (Attr.displayOptions & kOptionTicksBottomUp) ? n - row - 1 : row - 1;
  if (listed < 0) return -1;
  if (BigOrderThreshold > 0) return listed < static_cast<int>(bigOrders_.size()) ? bigOrders_[listed] : -1;
  return listed;
}

// Sets only the grid's shape and position; StringGrid1DrawCell reads the contents from the live
// data when it paints. The index list is tested first, then the broker queue, and ticks are what
// remains. With force the position is reset even while the grid is frozen.
void TDrawView::FillDetailGrid(bool force) {
  if (!StringGrid1) return;
  TStringGrid& grid = *StringGrid1;
  const PanelUnits units = MeasurePanelUnits();
  const int D = units.digit;
  const int L = units.label;
  const int rowHeight = units.height + 6;
  if (rowHeight != gridRowHeight_) {
    // The new height is stored before Panel1Resize runs, so whatever that call reaches already
    // sees it.
    gridRowHeight_ = rowHeight;
    grid.SetDefaultRowHeight(rowHeight);
    Panel1Resize();
  }
  // Set again on each fill because the broker layout below clears it.
  grid.SetOptions(grid.Options() | goRowSelect);
  const SeriesInstrument s = DescribeInstrument(Attr.instrument);
  const int width = grid.Width();
  if (s.table && s.classFlag) {
    const int first = 4 * L + D;
    grid.SetColCount(3);
    grid.SetColWidths(0, first);
    grid.SetColWidths(1, (width - first - 20) / 2);
    grid.SetColWidths(2, (width - first - 20) / 2);
    IndexCount = 0;
    // IndexList keeps positions in the names table, up to kIndexRows of them. The class number is
    // checked against classCount before it is used as an index.
    for (int i = 0; i < s.table->count && IndexCount < kIndexRows; ++i) {
      const int cls = s.table->names[i].cls;
      if (cls < s.table->description.classCount && s.table->description.classes[cls].flags) IndexList[IndexCount++] = i;
    }
    // The grid keeps one row even with no index to show; that row stays blank because drawing
    // tests it against IndexCount.
    grid.SetRowCount(std::max(IndexCount, 1));
    grid.SetFixedRows(0);
    grid.Invalidate();
    grid.Update();
    return;
  }
  if (BrokerMode && s.marketType == 6) {
    // The two cells of a row are separate entries of the buy and sell queues, so they are not
    // selected as one row.
    grid.SetOptions(grid.Options() & ~goRowSelect);
    grid.SetColCount(2);
    grid.SetColWidths(0, (width - 20) / 2);
    grid.SetColWidths(1, (width - 20) / 2);
    // The number of rows does not follow the queue's length; rows past its end are drawn blank.
    grid.SetRowCount(kBrokerRows);
    grid.SetFixedRows(1);
    grid.Invalidate();
    grid.Update();
    return;
  }
  if (s.marketType == 2) {
    // A column fits the wider of its heading and its values, plus one digit of space. With D = 8
    // and L = 16 the time column is max(48, 40) + 8 = 56; the 5 digits are a time such as 09:30.
    const int c0 = std::max(3 * L, 5 * D) + D;
    const int c1 = std::max(2 * L, 6 * D) + D;
    const int c2 = std::max(2 * L, 5 * D) + D;
    grid.SetColCount(kTickColumnsFutures);
    grid.SetColWidths(0, c0);
    grid.SetColWidths(1, c1);
    grid.SetColWidths(2, c2);
    grid.SetColWidths(3, c2);
    // The last column takes the rest, held at zero when the grid is too narrow for the others.
    grid.SetColWidths(4, std::max(width - c0 - c1 - 2 * c2 - 20, 0));
  } else {
    const int c0 = std::max(3 * L, 5 * D) + D;
    grid.SetColCount(3);
    grid.SetColWidths(0, c0);
    grid.SetColWidths(1, (width - c0 - 20) / 2);
    grid.SetColWidths(2, (width - c0 - 20) / 2);
  }
  int count = 0;
  const TICKREC* ticks = GridTicks(TrendAgentTicks, TrendAgentTickSummary, count);
  // The list must be rebuilt before the rows are counted, since both the count and TickOfRow
  // depend on it.
  CollectBigOrders(ticks, count, static_cast<float>(s.volumeUnit));
  const int listed = BigOrderThreshold > 0 ? static_cast<int>(bigOrders_.size()) : count;
  const int n = listed + 1;
  grid.SetRowCount(n);
  // A grid with nothing but its header has no fixed row, so at least one row remains that can be
  // selected.
  grid.SetFixedRows(n > 1 ? 1 : 0);
  if (!GridFrozen || force) RepositionGrid();
  // Bottom-up, a new tick pushes the older ones down a row and makes the cells already drawn
  // stale. Top-down, the old rows keep their ticks.
  if (Attr.displayOptions & kOptionTicksBottomUp) grid.Invalidate();
  grid.Update();
}

// Brings the newest tick into view and selects it: the first row under the header when bottom-up,
// else the last row. StringGrid1 must exist.
void TDrawView::RepositionGrid() {
  TStringGrid& grid = *StringGrid1;
  const int n = grid.RowCount();
  const int fixed = grid.FixedRows();
  const auto keep = grid.OnTopLeftChanged;
  // Detached while the code itself scrolls, so the handler does not run for these moves; it is put
  // back at the end.
  grid.OnTopLeftChanged = nullptr;
  if (Attr.displayOptions & kOptionTicksBottomUp) {
    grid.SetTopRow(fixed);
    grid.SetRow(std::min(fixed, n - 1));
  } else {
    // The row height is zero until the first fill, hence the guard on the division.
    const int visible = std::max(1, gridRowHeight_ ? grid.Height() / gridRowHeight_ : 1);
    // The header takes one of the visible rows. With 100 rows and 10 visible, the top row is 100 -
    // (10 - 1) = 91, and rows 91 to 99 fill the space under the header.
    grid.SetTopRow(std::max(n - (std::min(n, visible) - (n > 1 ? 1 : 0)), fixed));
    grid.SetRow(n - 1);
  }
  grid.OnTopLeftChanged = keep;
}

void TDrawView::ScrollDetailGrid() {
  // The freeze ends even when the tests below leave nothing to scroll.
  GridFrozen = false;
  if (BrokerMode || !Panel1 || !Panel1->Visible() || StringGrid1->Height() < 1) return;
  TStringGrid& grid = *StringGrid1;
  const int n = grid.RowCount();
  const int fixed = grid.FixedRows();
  // Here the header is taken off at once: 10 visible rows of 100 leave 9, and the top row is again
  // 91.
  const int visible = std::min(std::max(1, gridRowHeight_ ? grid.Height() / gridRowHeight_ : 1), n) - fixed;
  const auto keep = grid.OnTopLeftChanged;
  grid.OnTopLeftChanged = nullptr;
  if (Attr.displayOptions & kOptionTicksBottomUp) {
    grid.SetTopRow(fixed);
    grid.SetRow(std::min(fixed, n - 1));
  } else {
    grid.SetTopRow(std::max(n - visible, fixed));
    grid.SetRow(n - 1);
  }
  grid.OnTopLeftChanged = keep;
}

void TDrawView::StepDetailGridRow(WORD key) {
  TStringGrid& grid = *StringGrid1;
  const int n = grid.RowCount();
  // With the header and a single tick there is no other row to step to.
  if (n <= 2) return;
  // Steps stop at the first row under the header and at the last row; they do not wrap round.
  if (key == VK_UP && grid.Row() > grid.FixedRows()) grid.SetRow(grid.Row() - 1);
  if (key == VK_DOWN && grid.Row() < n - 1) grid.SetRow(grid.Row() + 1);
}

// Alignment 0 centres, 2 sets the text against the right edge and other values set it left with a
// margin of 5. The font must already be selected in the DC, because the text is measured with it.
void TDrawView::DrawCellText(HDC dc, const RECT& r, const char* text, int alignment) const {
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  const int width = r.right - r.left;
  const int y = r.top + (r.bottom - r.top - size.cy) / 2;
  // Stars replace a text that does not fit, as a number cut short could be read as a different
  // one.
  if (size.cx > width) {
    TextOutA(dc, r.left, y, "***", 3);
    return;
  }
  const int x = alignment == 0 ? r.left + (width - size.cx) / 2 : alignment == 2 ? r.right - 1 - size.cx : r.left + 5;
  TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
}

// Paints one cell straight from the live data, in the same choice of three layouts as
// FillDetailGrid. The background is cleared first, so a cell that finds nothing to show ends up
// blank.
void TDrawView::StringGrid1DrawCell(int col, int row, const TRect& rect, TGridDrawState) {
  HDC dc = StringGrid1->Canvas()->Handle();
  // FillRect leaves out the right edge, so the extra pixel is needed to wipe the end of the frozen
  // row's outline, which reaches rect.Right.
  RECT cell{rect.Left, rect.Top, rect.Right + 1, rect.Bottom};
  HBRUSH fill = CreateSolidBrush(gColorTable[kBackground]);
  FillRect(dc, &cell, fill);
  DeleteObject(fill);
  if (!Panel1 || Panel1->Height() <= PanelHeight) return;
  SetBkMode(dc, TRANSPARENT);
  const SeriesInstrument s = DescribeInstrument(Attr.instrument);
  if (!s.table) return;
  HGDIOBJ oldFont = SelectObject(dc, ViewFont(kValueFont));
  const RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
  char text[64] = "";
  // Draws whatever the text buffer holds, so the buffer must be filled first.
  const auto put = [&](int font, COLORREF colour, int alignment) {
    SelectObject(dc, ViewFont(font));
    SetTextColor(dc, colour);
    DrawCellText(dc, r, text, alignment);
  };
  if (s.classFlag) {
    if (row < IndexCount) {
      const STKNAME& name = s.table->names[IndexList[row]];
      const STKREAL& q = s.table->quotes[IndexList[row]];
      const double divisor = name.priceDivisor ? name.priceDivisor : 1;
      if (col == 0) {
        std::snprintf(text, sizeof text, "%s", name.name);
        put(kLabelFont, gColorTable[kIndexText], 1);
      } else if (!q.last) {
        // Without a last price both value columns show dashes; otherwise the change would come out
        // as minus the whole previous close.
        std::snprintf(text, sizeof text, "%s.%s", "-----", "--");
        put(kValueFont, col == 1 ? PickUpDownColor(0, 0) : gColorTable[kIndexText], 2);
      } else if (col == 1) {
        std::snprintf(text, sizeof text, "%8.2f", q.last / divisor);
        put(kValueFont, PickUpDownColor(static_cast<int>(q.last), static_cast<int>(q.prevClose)), 2);
      } else {
        // Subtracting in double keeps a fall negative: 9800 - 10000 gives -200, where unsigned
        // integers would wrap round.
        std::snprintf(text, sizeof text, "%8.2f", (static_cast<double>(q.last) - q.prevClose) / divisor);
        put(kValueFont, gColorTable[kIndexText], 2);
      }
    }
  } else if (BrokerMode && s.marketType == 6) {
    if (row == 0) {
      std::snprintf(text, sizeof text, "%s", col == 0 ? "买队列" : "卖队列");
      put(kLabelFont, gColorTable[kLabelText], 2);
    } else {
      const BrokerQueue queue =
          ParseBrokerQueue(s.table->exInfos[s.instrument.index].bytes, sizeof(STKEXINFO));
      // Row 0 is the heading, so entries start one row lower. Past the end of a queue the text
      // stays empty.
      const int entry = row - 1;
      if (col == 0 && entry < queue.buyCount) BrokerEntryText(queue.buys[entry], true, text, sizeof text);
      if (col == 1 && entry < queue.sellCount) BrokerEntryText(queue.sells[entry], false, text, sizeof text);
      put(kValueFont, gColorTable[kLabelText], 2);
    }
  } else if (row == 0) {
    static const char* const kHeads[] = {"", "价格", "现手", "仓差", "性质"};
    if (col == 0) {
      const int cls = std::min(s.cls, kMaxClasses - 1);
      std::snprintf(text, sizeof text, "%s", gTimeZones.current[s.instrument.market % kMaxMarkets][cls].name);
    } else if (col < 5) {
      std::snprintf(text, sizeof text, "%s", kHeads[col]);
    }
    put(kLabelFont, gColorTable[kHeaderRow], col == 0 ? 1 : 2);
  } else {
    int count = 0;
    const TICKREC* ticks = GridTicks(TrendAgentTicks, TrendAgentTickSummary, count);
    // The series can have changed since the rows were counted, so the index is checked against the
    // present count before use.
    const int i = TickOfRow(row);
    if (ticks && i >= 0 && i < count) {
      const TICKREC& t = ticks[i];
      const double unit = s.volumeUnit;
      const double change = DetailTickChange(i);
      switch (col) {
        case 0: {
          int hour = static_cast<int>(PackHour(t.time));
          ShiftHourForZone(gTimeZones, s.instrument.market, s.cls, hour);
          std::snprintf(text, sizeof text, "%02d:%02d", hour, PackMinute(t.time));
          put(kValueFont, gColorTable[kLabelText], 1);
          break;
        }
        case 1:
          std::snprintf(text, sizeof text, "%.*f", static_cast<int>(s.decimals), t.price / double(s.divisor));
          put(kValueFont, PickUpDownColor(static_cast<int>(t.price), static_cast<int>(s.quote->prevClose)), 2);
          break;
        case 2:
          std::snprintf(text, sizeof text, "%.0f", t.volume / unit);
          put(kValueFont, SideColour(t.side), 2);
          break;
        case 3:
          std::snprintf(text, sizeof text, "%+.0f", change / unit);
          put(kValueFont, gColorTable[kNeutral], 2);
          break;
        case 4: {
          // Both figures go in as lots, the same scale as the volume and change columns.
          const int nature =
              TickNature(ClampedInteger<long long>(change / unit), ClampedInteger<long long>(t.volume / unit), t.side);
          std::snprintf(text, sizeof text, "%s", NatureText(nature));
          put(kLabelFont, SideColour(t.side), 2);
          break;
        }
        default:
          break;
      }
    }
  }
  SelectObject(dc, oldFont);
  // Each cell of the frozen row draws its share of one box: top and bottom edges everywhere, the
  // left edge in the first column and the right edge in the last.
  if (GridFrozen && StringGrid1->RowCount() > 1 && row == StringGrid1->Row()) {
    HPEN pen = CreatePen(PS_SOLID, 1, gColorTable[kOutline]);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    MoveToEx(dc, rect.Left, rect.Top, nullptr);
    LineTo(dc, rect.Right + 1, rect.Top);
    MoveToEx(dc, rect.Left, rect.Bottom - 1, nullptr);
    LineTo(dc, rect.Right + 1, rect.Bottom - 1);
    if (col == 0) {
      MoveToEx(dc, rect.Left + 1, rect.Top, nullptr);
      LineTo(dc, rect.Left + 1, rect.Bottom);
    }
    if (col == StringGrid1->ColCount() - 1) {
      MoveToEx(dc, rect.Right - 1, rect.Top, nullptr);
      LineTo(dc, rect.Right - 1, rect.Bottom);
    }
    // A pen still selected in a DC cannot be deleted, so the old one goes back first.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
  }
}

// Toggles the freeze. Releasing it jumps to the newest tick; setting it makes sure the ticks agent
// is there and fills the grid from it.
void TDrawView::StringGrid1DblClick() {
  if (BrokerMode) return;
  GridFrozen = !GridFrozen;
  if (!GridFrozen) {
    RepositionGrid();
  } else {
    // A negative number means no agent is held yet, so repeated freezing does not acquire a second
    // one.
    if (TrendAgentTicks < 0)
      TrendAgentTicks = AcquireDataAgent(Attr.instrument, kAgentTicks, 0, reinterpret_cast<UINT_PTR>(Handle()),
                                         kSubscriberWindow);
    // Forced, because GridFrozen is already true and would otherwise keep the old position while
    // the rows may now come from another series.
    FillDetailGrid(true);
  }
  StringGrid1->Invalidate();
}

// Switches market type 6 between ticks and broker queue; the caption names the view the next click
// leads to. If the broker table cannot be loaded, the mode stays as it was and a later click tries
// again.
void TDrawView::showbrokerClick() {
  const SeriesInstrument s = DescribeInstrument(Attr.instrument);
  if (s.marketType != 6) return;
  if (BrokerMode) {
    BrokerMode = false;
    showbroker->SetCaption("显示经纪队列(&B)");
  } else {
    if (!gBrokerTable) {
      // Tested apart from opening, so that a missing file and a malformed one get different
      // messages.
      if (GetFileAttributesA(kBrokerListFile) == INVALID_FILE_ATTRIBUTES) {
        MessageBoxA(Handle(), "经纪商序号文件丢失，无法显示经纪队列。  ", "警告", MB_ICONWARNING | MB_TOPMOST);
        return;
      }
      gBrokerTable = new TDbfTable(kBrokerListFile);
      if (!gBrokerTable->Open(false) || gBrokerTable->FindField("IDS") < 0 ||
          gBrokerTable->FindField("BROKERNAME") < 0) {
        delete gBrokerTable;
        gBrokerTable = nullptr;
        MessageBoxA(Handle(), "经纪商序号文件格式错误，无法显示经纪队列。  ", "警告", MB_ICONWARNING | MB_TOPMOST);
        return;
      }
    }
    BrokerMode = true;
    AskInstrumentDetail();
    showbroker->SetCaption("显示成交明细(&B)");
  }
  if (MsgPage) MsgPage->Invalidate();
  FillDetailGrid(true);
}

// Side 0 is the buy queue and 1 the sell queue, matching the grid's columns. On false the text is
// left empty if it has any room.
bool TDrawView::LookupBrokerName(int side, int row, char* text, int size) {
  if (size > 0) text[0] = 0;
  const SeriesInstrument s = DescribeInstrument(Attr.instrument);
  if (!BrokerMode || s.marketType != 6 || !gBrokerTable || row < 1 || side < 0 || side > 1) return false;
  const BrokerQueue queue = ParseBrokerQueue(s.table->exInfos[s.instrument.index].bytes, sizeof(STKEXINFO));
  const int entry = row - 1;
  if (entry >= (side == 0 ? queue.buyCount : queue.sellCount)) return false;
  const BrokerEntry& e = side == 0 ? queue.buys[entry] : queue.sells[entry];
  // An entry that is a level mark or carries number 0 names no broker, so it is not looked up.
  if (e.level || e.number == 0) return false;
  const int record = gBrokerTable->LocateNumeric("IDS", e.number);
  if (record < 0 || !gBrokerTable->GoTo(record)) return false;
  const char* name = gBrokerTable->GetFieldString("BROKERNAME");
  if (!name) return false;
  if (size <= 0) return false;
  // The tip shows at most 63 bytes of the name, in whole characters.
  size_t length = CopyWholeText(text, static_cast<size_t>(std::min(size, 64)), name, std::strlen(name));
  while (length > 0 && text[length - 1] == ' ') text[--length] = 0;
  return length > 0;
}

// Shows the broker's name beside the pointer. Outside broker mode the lookup fails, so the same
// path also hides a tip left over from it.
void TDrawView::StringGrid1MouseMove(int x, int y) {
  char name[64] = "";
  int col = -1;
  int row = -1;
  const bool inside = x > 5 && y > 5 && x < StringGrid1->Width() - 5 && y < StringGrid1->Height() - 5;
  if (inside) StringGrid1->MouseToCell(x, y, col, row);
  // The column doubles as the side for the lookup, so it is limited to 0 and 1 first.
  const bool named = inside && (col == 0 || col == 1) && LookupBrokerName(col, row, name, sizeof name);
  if (!named) {
    if (brokerTip_) brokerTip_->Hide();
    return;
  }
  if (!brokerTip_) brokerTip_ = std::make_unique<EToolTip>(Handle());
  POINT at{x, y};
  ::ClientToScreen(StringGrid1->Handle(), &at);
  ::ScreenToClient(Handle(), &at);
  // Moves the tip left by 5 pixels for each byte of the name, so 8 bytes give 40, and up by 18 to
  // clear the pointer.
  at.x -= 5 * static_cast<int>(std::strlen(name));
  at.y -= 18;
  brokerTip_->Show(at, name, Handle());
}
