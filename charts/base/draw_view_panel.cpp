// The information panel: the quote items, their formats and colours, the
// panel's width and its painting.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "charts/base/draw_view.h"
#include "charts/series/series_instrument.h"
#include "foundation/drawing/antialias_helper.h"
#include "foundation/drawing/axis_step.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/cache/cache_records.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/theme.h"
#include "shell/page/mv_cmd_box.h"
#include "shell/view/quote_fields.h"

namespace {

constexpr int kBackground = 0;   // COLOR01
constexpr int kSeparator = 11;   // COLOR12
constexpr int kHeaderText = 23;  // COLOR24
constexpr int kLabelText = 30;   // COLOR31
constexpr int kNeutral = 32;     // COLOR33
constexpr int kHeaderFont = 0;
constexpr int kLabelFont = 1;
constexpr int kValueFont = 2;

COLORREF Entry(int i) { return gColorTable[i]; }
COLORREF VersusColour(DWORD value, DWORD reference) { return gColorTable[PriceColorIndex(value, reference)]; }

// Puts the earlier font back, so measuring leaves the DC as it was.
SIZE Extent(HDC dc, HFONT font, const char* text) {
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  SelectObject(dc, old);
  return size;
}

// Prices are held as scaled numbers: 12345 with divisor 100 and 2 decimals prints as 123.45.
void PriceText(const SeriesInstrument& s, double price, char* text, int size) {
  std::snprintf(text, static_cast<size_t>(size), "%.*f", static_cast<int>(s.decimals), price / s.divisor);
}

}  // namespace

// Rows count from 0, one less than the ids in PanelItems. Market types 2 and 7 reuse rows 10 and
// 11 for other figures, and FormatQuoteItem makes the same distinction; a label changed here must
// be changed there too.
const char* PanelItemLabel(int row, int marketType) {
  static const char* const kLabels[] = {"最新", "均价", "涨跌", "昨收", "幅度", "开盘", "总手", "最高",
                                        "现手", "最低", "金额", "量比", "外盘", "内盘", "委比", "委差"};
  if (row < 0 || row > 15) return "";
  const bool futures = marketType == 2 || marketType == 7;
  if (row == 10 && futures) return "持仓";
  if (row == 11 && futures) return "仓差";
  if (row == 3 && marketType == 2) return "昨结";
  return kLabels[row];
}

// DrawQuotePanel rules a line wherever the group changes. Ids 22 to 26 and 32 to 36 fall into
// group 0: they are the volumes of the book rows and are drawn along with their prices.
int PanelItemGroup(int id) {
  if ((id >= 1 && id <= 12) || id == 15 || id == 16) return 3;
  if (id == 13 || id == 14) return 4;
  if (id >= 17 && id <= 21) return 2;
  if (id >= 27 && id <= 31) return 1;
  return 0;
}

// Types count from 0, one less than the panel ids. The text starts as dashes in the level colour,
// so a return before anything is formatted means the figure is not available.
void TDrawView::FormatQuoteItem(int type, char* text, int size, COLORREF& colour) const {
  std::snprintf(text, static_cast<size_t>(size), "---");
  colour = Entry(kColorPriceLevel);
  const SeriesInstrument s = DescribeInstrument(Attr.instrument);
  if (!s.table || !s.quote) return;
  const STKREAL& q = *s.quote;
  const DWORD ref = q.prevClose;
  const double unit = s.volumeUnit;
  // A zero price keeps the dashes, but the colour is still chosen from it.
  const auto price = [&](DWORD value) {
    if (value) PriceText(s, value, text, size);
    colour = VersusColour(value, ref);
  };
  const auto lots = [&](double value) {
    std::snprintf(text, static_cast<size_t>(size), "%.0f", value / unit);
    colour = Entry(kNeutral);
  };
  const CDataAgent* minutes = DataAgentAt(TrendAgentMinutes);
  double bids = 0;
  double asks = 0;
  // An index has no order book, so its totals stay zero and the ratio below keeps its dashes.
  if (!s.classFlag)
    for (int i = 0; i < kDepthLevels; ++i) {
      bids += q.bids[i].volume;
      asks += q.asks[i].volume;
    }
  switch (type) {
    case 0:
      // Before the first trade the previous close stands in for the last price, in the level
      // colour.
      if (q.last || ref) PriceText(s, q.last ? q.last : ref, text, size);
      colour = q.last ? VersusColour(q.last, ref) : Entry(kColorPriceLevel);
      return;
    case 1: {
      if (!q.last) return;
      double average = 0;
      // The average comes either from the day's volume and amount or from the sums of the minutes
      // agent. In both cases it is already divided by the divisor, so it is scaled back up before
      // being compared with the reference.
      if (SumsAmount(s.marketType)) {
        average = FitAxisStep(q.volume, q.amount, static_cast<float>(q.last) / static_cast<float>(s.divisor));
      } else if (minutes && minutes->volumeSum > 0) {
        // Three lots at 10000 and one at 10100 sum to 40100; over 4 lots that is 10025, or 100.25
        // with a divisor of 100.
        average = minutes->priceVolumeSum / minutes->volumeSum / s.divisor;
      }
      std::snprintf(text, static_cast<size_t>(size), "%.*f", static_cast<int>(s.decimals), average);
      colour = VersusColour(static_cast<DWORD>(average * s.divisor), ref);
      return;
    }
    case 2:
      // No trade yet, or no previous close to change from: no change.
      if (!q.last || !ref) return;
      // Worked in double, since subtracting DWORDs would wrap when the price has fallen.
      PriceText(s, static_cast<double>(q.last) - static_cast<double>(ref), text, size);
      colour = VersusColour(q.last, ref);
      return;
    case 3:
      if (ref) PriceText(s, ref, text, size);
      return;
    case 4:
      // The previous close is the divisor here, so without one the dashes stay.
      if (!ref) return;
      if (!q.last) {
        // Without a trade the percentage reads zero, while the plain change of type 2 keeps its
        // dashes.
        std::snprintf(text, static_cast<size_t>(size), "0.00%%");
      } else {
        std::snprintf(text, static_cast<size_t>(size), "%.2f%%",
                      (static_cast<double>(q.last) - static_cast<double>(ref)) * 100.0 / ref);
        colour = VersusColour(q.last, ref);
      }
      return;
    case 5: price(q.open); return;
    case 6: lots(q.volume); return;
    case 7: price(q.high); return;
    case 8: lots(q.currentVolume); return;
    case 9: price(q.low); return;
    case 10:
      // For market types 2 and 7 this figure is open interest and is shown in lots. Elsewhere it
      // is money in units of ten thousand: 1234567 prints as 123.46.
      if (s.marketType == 2 || s.marketType == 7)
        lots(q.amount);
      else
        std::snprintf(text, static_cast<size_t>(size), "%.2f", q.amount * 0.0001);
      colour = Entry(kNeutral);
      return;
    case 11: {
      double value = 0;
      const bool futures = s.marketType == 2 || s.marketType == 7;
      // If the field cannot be had, the dashes stay.
      if (!GetQuoteField(Attr.instrument.Packed(), futures ? 30 : 13, &value)) return;
      if (futures)
        std::snprintf(text, static_cast<size_t>(size), "%.0f", value / unit);
      else
        std::snprintf(text, static_cast<size_t>(size), "%.2f", value);
      return;
    }
    case 12:
    case 13: {
      // Without a minutes agent the volume counts as zero, which leaves the dashes but still sets
      // the side's colour.
      const double volume = minutes ? (type == 12 ? minutes->buyVolume : minutes->sellVolume) : 0;
      // Lots traded between bid and ask count half to each side: a half lot
      // goes up on 外盘 and down on 内盘, so that the two add up to the day's lots.
      const double shown = type == 12 ? std::floor(volume / unit + 0.5) : std::ceil(volume / unit - 0.5);
      if (volume > 0) std::snprintf(text, static_cast<size_t>(size), "%.0f", shown);
      colour = Entry(type == 12 ? kColorPriceUp : kColorPriceDown);
      return;
    }
    case 14:
      // An empty book would divide by zero below.
      if (bids + asks == 0) return;
      // Bids of 300 against asks of 100 give 200 / 400, shown as +50.00%.
      std::snprintf(text, static_cast<size_t>(size), "%+.2f%%", (bids - asks) * 100.0 / (bids + asks));
      // The asks serve as the reference, so more bids than asks give the colour of a rise.
      colour = VersusColour(static_cast<DWORD>(bids), static_cast<DWORD>(asks));
      return;
    case 15:
      std::snprintf(text, static_cast<size_t>(size), "%.0f", (bids - asks) / unit);
      colour = VersusColour(static_cast<DWORD>(bids), static_cast<DWORD>(asks));
      return;
    default:
      break;
  }
  // Types 16 to 35 are four runs of five levels: bid prices, bid volumes, ask prices, ask volumes.
  // Type 33 is 17 past the start: level 17 % 5 = 2, run 17 / 5 = 3, so the volume of asks[2].
  if (type < 16 || type > 35 || s.classFlag) return;
  const int level = (type - 16) % 5;
  const PRICELEVEL& entry = type < 26 ? q.bids[level] : q.asks[level];
  if ((type - 16) / 5 % 2 == 0)
    price(entry.price);
  else
    lots(entry.volume);
}

// Gives the sizes from which the panel's width and the detail grid's columns are both worked out,
// so the two stay in step when the fonts change.
PanelUnits MeasurePanelUnits() {
  // A memory DC measures as the screen does, without composing the screen.
  HDC dc = CreateCompatibleDC(nullptr);
  const SIZE digit = Extent(dc, ViewFont(kValueFont), "0");
  const SIZE label = Extent(dc, ViewFont(kLabelFont), "芝");
  DeleteDC(dc);
  return PanelUnits{static_cast<int>(digit.cx), static_cast<int>(label.cx),
                    static_cast<int>(std::max(digit.cy, label.cy))};
}

// Sets the panel's width as well as its colours, because the width follows the fonts' measures.
void TDrawView::ApplyColors() {
  const PanelUnits units = MeasurePanelUnits();
  const int D = units.digit;
  const int L = units.label;
  // Mirrors the futures columns of FillDetailGrid. With D = 8 and L = 16 it is 40 + 32 + 80 + 48 +
  // 48 + 20 = 268; a grid of that width has 268 - 56 - 56 - 96 - 20 = 40 left for the last column,
  // two label characters and a digit. Change both together.
  panelWidth_ = 5 * D + 2 * L + 2 * std::max(5 * D, 2 * L) + std::max(6 * D, 2 * L) + std::max(3 * L, 5 * D) + 20;
  if (Panel1) Panel1->SetWidth(panelWidth_);
  SetColor(Entry(kBackground));
  if (Panel1) Panel1->SetColor(Entry(kBackground));
  if (StringGrid1) StringGrid1->SetColor(Entry(kBackground));
  PaintQuotePanel();
  // The boxes keep a background of their own, so each must be given the new colour before it is
  // refreshed.
  if (CmdBox) {
    CmdBox->background = Entry(kBackground);
    CmdBox->Refresh();
  }
  if (PagingBox) {
    PagingBox->background = Entry(kBackground);
    PagingBox->Refresh();
  }
}

// Repaints the quote items at once, without waiting for a paint message. It does nothing while the
// panel is hidden or has no window yet.
void TDrawView::PaintQuotePanel() {
  if (!MsgPage || !Panel1 || !Panel1->Visible() || !Panel1->HandleAllocated()) return;
  // The panel fills its box whole: it is drawn straight into the panel's
  // window, with no erase of the background under it first.
  HWND window = Panel1->Handle();
  HDC dc = GetDC(window);
  if (!dc) return;
  // The origin moves to MsgPage's corner, so DrawQuotePanel can draw from 0,0 here just as it does
  // on MsgPage's own canvas.
  SetViewportOrgEx(dc, MsgPage->Left(), MsgPage->Top(), nullptr);
  // The clip is given in the shifted coordinates, so it must follow the move of the origin. It
  // keeps the drawing off the rest of the panel.
  IntersectClipRect(dc, 0, 0, MsgPage->Width(), MsgPage->Height());
  DrawQuotePanel(dc);
  ReleaseDC(window, dc);
}

// Returns false only if the record was already taken for this instrument. True means it was looked
// for again, not that it was found; PreviousDayValid tells that.
bool TDrawView::TakePreviousDayRecord() {
  // The flag speaks for the instrument it was taken for: a chart that moved
  // on to another instrument waits for that one's record again.
  const DWORD own = Attr.instrument.Packed();
  if (PreviousDayValid && previousDayOf_ == own) return false;
  const SeriesInstrument s = DescribeInstrument(Attr.instrument);
  PreviousDayValid = s.table && s.table->infos && s.table->infos[s.instrument.index].filled;
  previousDayOf_ = own;
  // Reached once per record found, since later calls for the same instrument return at the top.
  if (PreviousDayValid && Panel1 && Panel1->Visible()) {
    PaintQuotePanel();
    if (StringGrid1) StringGrid1->Invalidate();
  }
  return true;
}

void TDrawView::MsgPagePaint() { DrawQuotePanel(MsgPage->Canvas()->Handle()); }

// Draws from the top down, with y as the next free line, and at the end fits MsgPage's height to
// where y stopped. The height therefore follows the items shown and the fonts.
void TDrawView::DrawQuotePanel(HDC dc) {
  if (!Panel1 || !Panel1->Visible()) return;
  // Windows draw into their own backing image: no second buffer is needed.
  const int W = MsgPage->Width();
  const int height = std::max(MsgPage->Height(), 1);
  RECT all{0, 0, W, height};
  HBRUSH fill = CreateSolidBrush(Entry(kBackground));
  FillRect(dc, &all, fill);
  DeleteObject(fill);
  const SeriesInstrument s = DescribeInstrument(Attr.instrument);
  // Noted even when there is no quote to draw; StatePanel reports this instrument, which can lag
  // behind Attr until the next paint.
  PanelDrawn = Attr.instrument;
  int y = 0;
  if (s.table && s.quote) {
    HPEN pen = CreatePen(PS_SOLID, 1, Entry(kSeparator));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    SetBkMode(dc, TRANSPARENT);
    const auto line = [&](int at) {
      MoveToEx(dc, 0, at, nullptr);
      LineTo(dc, W, at);
    };
    // L2 is the width of a two-character label, V the room for a value of ten digits and R the
    // height of a row with 4 pixels of space.
    const int L2 = Extent(dc, ViewFont(kLabelFont), "芝芝").cx;
    const int V = 10 * Extent(dc, ViewFont(kValueFont), "0").cx;
    const int R = std::max(Extent(dc, ViewFont(kLabelFont), "0").cy, Extent(dc, ViewFont(kValueFont), "0").cy) + 4;
    // With right set, x is the text's right edge, so values line up on their last digit. The text
    // is centred in the row's height R.
    const auto text = [&](int font, COLORREF colour, int x, int top, const char* t, bool right) {
      HGDIOBJ oldFont = SelectObject(dc, ViewFont(font));
      SIZE size{};
      GetTextExtentPoint32A(dc, t, static_cast<int>(std::strlen(t)), &size);
      SetTextColor(dc, colour);
      TextOutA(dc, right ? x - size.cx : x, top + (R - size.cy) / 2, t, static_cast<int>(std::strlen(t)));
      SelectObject(dc, oldFont);
    };
    const auto value = [&](int type, int x, int top) {
      char t[48];
      COLORREF colour;
      FormatQuoteItem(type, t, sizeof t, colour);
      text(kValueFont, colour, x, top, t, true);
    };
    const STKNAME* name = &s.table->names[s.instrument.index];
    char header[48];
    std::snprintf(header, sizeof header, "%s(%s)", name->name, name->code);
    HGDIOBJ oldFont = SelectObject(dc, ViewFont(kHeaderFont));
    SIZE hs{};
    GetTextExtentPoint32A(dc, header, static_cast<int>(std::strlen(header)), &hs);
    SetTextColor(dc, Entry(kHeaderText));
    TextOutSmooth(dc, (W - hs.cx) / 2, 2, header, static_cast<int>(std::strlen(header)));
    SelectObject(dc, oldFont);
    line(hs.cy + 4);
    y = hs.cy + 5;
    // The right edge for values in the left column: label, gap, then the value's room.
    const int rightAt = L2 + 10 + V;
    // Indexes of these markets get a fixed list in a single column, and PanelItems is not
    // consulted.
    if (s.classFlag && (s.marketType == 1 || s.marketType == 6)) {
      static const struct {
        const char* label;
        int type;
      } kIndexRows[] = {{"最新指数", 0}, {"指数涨跌", 2}, {"涨跌幅度", 4}, {"昨日收盘", 3}, {"今日开盘", 5},
                        {"今日最高", 7}, {"今日最低", 9}, {"总成交量", 6}, {"总成交额", 10}};
      for (const auto& row : kIndexRows) {
        text(kLabelFont, Entry(kLabelText), 5, y, row.label, false);
        value(row.type, (W + V - 30) / 2, y);
        y += R;
      }
    } else {
      const STKREAL& q = *s.quote;
      // Tells whether the book has more than its first level to show. Market types 1 and 6 count
      // as deep in any case, type 2 only when some further level holds a price or volume, the rest
      // not at all.
      bool deep = s.marketType == 1 || s.marketType == 6;
      if (s.marketType == 2)
        for (int i = 1; i < kDepthLevels; ++i)
          deep = deep || q.bids[i].price || q.bids[i].volume || q.asks[i].price || q.asks[i].volume;
      // The item list ends at its first zero id, or at kPanelItems when it is full.
      int count = 0;
      while (count < kPanelItems && PanelItems[count]) ++count;
      // True when the next quote item starts a row in the left column, false when the right half
      // of the current row is still free.
      bool leftPending = true;
      int previousGroup = -1;
      for (int i = 0; i < count; ++i) {
        const int id = PanelItems[i];
        const bool bookRow = (id >= 17 && id <= 21) || (id >= 27 && id <= 31);
        const bool quoteRow = id >= 1 && id <= 16;
        // Ids that are not drawn are passed over before the group is looked at, so they cannot
        // cause a separator.
        if (!bookRow && !quoteRow) continue;
        if (bookRow && id != 17 && id != 27 && !deep) continue;
        const int group = PanelItemGroup(id);
        // A half-filled row is closed before the line is ruled, or the line would run through it.
        // The -1 keeps a line from being drawn above the first item.
        if (previousGroup != -1 && group != previousGroup) {
          if (!leftPending) y += R;
          line(y);
          leftPending = true;
          y += 1;
        }
        previousGroup = group;
        if (bookRow) {
          static const char* const kBid[] = {"买一", "买二", "买三", "买四", "买五"};
          static const char* const kAsk[] = {"卖一", "卖二", "卖三", "卖四", "卖五"};
          const bool bid = id <= 21;
          const char* label = !deep ? (bid ? "买入" : "卖出") : bid ? kBid[id - 17] : kAsk[id - 27];
          text(kLabelFont, Entry(kLabelText), 5, y, label, false);
          // The price has type id - 1 and the volume lies five types further on: id 18 shows types
          // 17 and 22, both of the second bid level.
          value(id - 1, rightAt, y);
          value(id + 4, W - 5, y);
          leftPending = true;
          y += R;
          continue;
        }
        const char* label = PanelItemLabel(id - 1, s.marketType);
        if (leftPending) {
          text(kLabelFont, Entry(kLabelText), 5, y, label, false);
          value(id - 1, rightAt, y);
          leftPending = false;
          // A last item alone on the left still takes up a whole row. Setting leftPending back
          // keeps the test after the loop from adding that row twice.
          if (i == count - 1) {
            y += R;
            leftPending = true;
          }
        } else {
          text(kLabelFont, Entry(kLabelText), W - L2 - 10 - V, y, label, false);
          value(id - 1, W - 5, y);
          leftPending = true;
          y += R;
        }
      }
      // Needed when ids at the end of the list were skipped: the last item drawn was then not the
      // last in the list, and its row is still open.
      if (!leftPending) y += R;
    }
    line(y);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
  }
  if (!s.table) return;
  PanelHeight = y + 1;
  // Resizing only on a real difference lets the panel settle, where resizing on each paint could
  // call for yet another paint.
  if (MsgPage->Height() != PanelHeight) {
    MsgPage->SetHeight(PanelHeight);
    Panel1Resize();
  }
}

// Leaves the statement untouched while the panel is hidden or has not been drawn.
void TDrawView::StatePanel(ViewStatement& statement) const {
  if (Panel1 && Panel1->Visible() && PanelDrawn) statement.panel = *PanelDrawn;
}

// Finds the instrument before or after the present one: in the navigation list if there is one,
// else in the current block, else in the market's own table.
STKPTR TDrawView::PagingNeighbour(int delta) const {
  if (Navigation && !Navigation->instruments.empty()) {
    const int n = static_cast<int>(Navigation->instruments.size());
    // Clamped because the position may not fit the list, and it is used as an index.
    const int position = std::clamp(Attr.NavigationPosition(), 0, n - 1);
    // Both ends wrap round. Adding n first keeps the remainder from going negative: from position
    // 0 of 5, one step back is (5 + 0 - 1) % 5 = 4.
    return Navigation->instruments[static_cast<size_t>(delta < 0 ? (n + position - 1) % n : (position + 1) % n)];
  }
  const DWORD own = Attr.instrument.Packed();
  const int block = static_cast<int>(Attr.currentBlock);
  STKPTR next =
      STKPTR::FromPacked(delta < 0 ? GetPrevInstrumentInBlock(block, own) : GetNextInstrumentInBlock(block, own));
  // Getting the same instrument back means the block offers no other, so the market's table is
  // tried; without a table the result is the instrument itself.
  if (next == Attr.instrument)
    if (const TMarketData* table = MarketAt(Attr.instrument.market))
      next = delta < 0 ? PrevInstrument(*table, Attr.instrument) : NextInstrument(*table, Attr.instrument);
  return next;
}
