// The minute trend's drawing into the off-screen bitmap: one to ten days side
// by side with price and volume grids, curves, bars, time labels and titles;
// the quote header and the download progress of the title strip.
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

#include "charts/trend/chart_gdi.h"
#include "charts/trend/rend_form.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/theme.h"
#include "marketdata/instruments/time_zones.h"

namespace {

constexpr int kTitleStrip = 18;
constexpr int kTimeAxis = 16;
constexpr int kFont06 = 5, kFont07 = 6, kFont16 = 15;

// Tells whether volumes are shown in hundreds; DrawTickChart tests the same condition on its own,
// so a change belongs in both.
bool HundredsMarket(const SeriesInstrument& s) { return s.marketType == 1 || s.marketType == 4 || s.classFlag; }

// Null or non-positive input gives an empty curve; the test also keeps a negative n away from
// reserve, which would read it as a huge size.
std::vector<POINT> MinuteCurve(const MinutePoint* p, int n) {
  std::vector<POINT> out;
  if (!p || n <= 0) return out;
  out.reserve(n);
  for (int i = 0; i < n; ++i) out.push_back({p[i].x, p[i].y});
  return out;
}
std::vector<POINT> AverageCurve(const AveragePoint* p, int n) {
  std::vector<POINT> out;
  if (!p || n <= 0) return out;
  out.reserve(n);
  for (int i = 0; i < n; ++i) out.push_back({p[i].x, p[i].y});
  return out;
}
// Takes the top of each bar as its y; DrawTrend uses it for the open-interest line.
std::vector<POINT> BarCurve(const BarPoint* p, int n) {
  std::vector<POINT> out;
  if (!p || n <= 0) return out;
  out.reserve(n);
  for (int i = 0; i < n; ++i) out.push_back({p[i].x, p[i].top});
  return out;
}

// What a drawing limited to an area skips: elements wholly outside it. The
// area is also the clip, so what is drawn lands on the same pixels as in a
// whole drawing.
struct Cull {
  // Null means a whole drawing, in which nothing is skipped.
  const RECT* area;
  bool Misses(int left, int top, int right, int bottom) const {
    // Right and bottom edges are exclusive: for an area from 100 to 200, an element ending at 100
    // misses it and one starting at 199 does not.
    return area && (right <= area->left || left >= area->right || bottom <= area->top || top >= area->bottom);
  }
  // A line of a 1- or 2-pixel pen; the end pixel counts.
  bool MissesLine(int x1, int y1, int x2, int y2) const {
    // The widening also gives a straight line an extent to test: a vertical line at x 50 is tested
    // as 49 to 52.
    return Misses(std::min(x1, x2) - 1, std::min(y1, y2) - 1, std::max(x1, x2) + 2, std::max(y1, y2) + 2);
  }
  // A text whose left edge is x (right edge when `right`).
  bool MissesText(HDC dc, int x, int y, const char* text, bool right = false) const {
    if (!area) return false;
    SIZE size{};
    // Measures with the font selected at the moment, so the text's own font has to be selected
    // before the test.
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
    const int left = right ? x - size.cx : x;
    return Misses(left - 2, y - 2, left + size.cx + 2, y + size.cy + 2);
  }
};

// The part of a curve (x never decreasing) that can reach the area, drawn
// as the whole curve draws it there.
void DrawCurvePart(HDC dc, const std::vector<POINT>& points, COLORREF colour, const RECT* area) {
  // With points at x 10, 20, 30, 40 and 50 and an area from 32 to 38, the part drawn is 30 to 40:
  // one point on each side, so that the segment crossing the area keeps its slope.
  const size_t n = points.size();
  if (!area || n < 2) {
    DrawCurve(dc, points, colour, true);
    return;
  }
  size_t from = 0;
  while (from + 2 < n && points[from + 1].x < area->left - 1) ++from;
  // The loop above stops at the last but one point at the latest, so there is a next point and the
  // part has at least two.
  size_t to = from + 1;
  while (to + 1 < n && points[to].x <= area->right + 1) ++to;
  // A part that reaches the curve's last point passes the same final flag as the whole curve; one
  // cut short passes false, because its end is not the curve's end.
  if (to + 1 == n) {
    if (from == 0) {
      DrawCurve(dc, points, colour, true);
      return;
    }
    DrawCurve(dc, std::vector<POINT>(points.begin() + static_cast<long>(from), points.end()), colour, true);
    return;
  }
  DrawCurve(dc, std::vector<POINT>(points.begin() + static_cast<long>(from), points.begin() + static_cast<long>(to) + 1),
            colour, false);
}

void FillArea(HDC dc, const RECT& r, int colourEntry) {
  HBRUSH brush = CreateSolidBrush(Theme(colourEntry));
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

}  // namespace

// Measures sample texts in the label fonts and puts the caller's font back. The widths go to the
// layout, and the percent width is also kept in percentWidth_ for the drawings.
void TRendForm::MeasureLabels(HDC dc, int& priceWidth, int& percentWidth, int& timeWidth) {
  HFONT f6 = ThemeFont(kFont06);
  HGDIOBJ old = SelectObject(dc, f6);
  priceWidth = TextWidth(dc, "88888.88");
  percentWidth = TextWidth(dc, "-100.00%");
  HFONT f7 = ThemeFont(kFont07);
  SelectObject(dc, f7);
  timeWidth = TextWidth(dc, "88:88");
  SelectObject(dc, old);
  // A chart too narrow for both scales keeps only the price scale.
  if (priceWidth + percentWidth >= ChartRect.right - ChartRect.left - 10) percentWidth = 2;
  // In a chart 100 pixels wide, a price width of 45 and a percent width of 48 make 93, which is
  // over the limit of 90, so the value kept is 2 and the drawings omit the percent labels.
  percentWidth_ = percentWidth;
}

// DrawTrend only reads what this leaves in Trend, so it has to run before a drawing whenever the
// data, the rectangle or the options change.
void TRendForm::LayoutTrend(HDC dc) {
  int u = 0, v = 0, w = 0;
  MeasureLabels(dc, u, v, w);
  Trend.SetRect(ChartRect);
  Trend.Layout(Describe(), static_cast<int>(Attr.displayOptions), u, v, kTitleStrip, w, kTimeAxis);
}

// Paints the laid-out days from left to right, each one back to front, then the quote header. With
// an area, the clip confines the painting and Cull merely saves work; state that runs from one
// element to the next, such as text colour and the solid or dotted alternation, must therefore
// advance for skipped elements too.
void TRendForm::DrawTrend(HDC dc, const RECT* area) {
  const Cull cull{area};
  if (area) IntersectClipRect(dc, area->left, area->top, area->right, area->bottom);
  const SeriesInstrument s = Describe();
  // A whole drawing names no instrument until it draws the title.
  if (!area) TitleDrawn.reset();
  FillArea(dc, area ? *area : ChartRect, 0);
  SetBkMode(dc, TRANSPARENT);
  HPEN thin = CreateThemePen(1, 11);
  HPEN wide = CreateThemePen(2, 11);
  LOGBRUSH dotBrush{BS_SOLID, Theme(11), 0};
  // Flat end caps need a geometric pen, which takes its colour from a LOGBRUSH.
  HPEN dotted = ExtCreatePen(PS_GEOMETRIC | PS_DOT | PS_ENDCAP_FLAT, 1, &dotBrush, 0, nullptr);
  HFONT f6 = ThemeFont(kFont06);
  HFONT f7 = ThemeFont(kFont07);
  HFONT f16 = ThemeFont(kFont16);
  HFONT f16n = ThemeFont(kFont16, true);
  HGDIOBJ oldPen = SelectObject(dc, thin);
  HGDIOBJ oldFont = SelectObject(dc, f16n);
  SetTextColor(dc, Theme(20));
  const auto& days = Trend.Days();
  const auto& rects = Trend.DayRects();
  const int n = static_cast<int>(days.size());
  const RECT plot = Trend.PlotRect();
  const DWORD unit = PriceUnit(s.divisor, s.decimals);
  // For lines in the pen selected at the time; the clip would hide a line outside the area anyway.
  const auto line = [&](int x1, int y1, int x2, int y2) {
    if (!cull.MissesLine(x1, y1, x2, y2)) DrawLine(dc, x1, y1, x2, y2);
  };
  for (int d = 0; d < n && d < static_cast<int>(rects.size()); ++d) {
    const _TickData& day = *days[d];
    const bool volumeShown = day.ratio <= 0.9f;
    // 1. A history day's background.
    if (day.history) {
      RECT price = rects[d];
      // The background covers only the plot: the first day gives up the width of the left scale
      // and the last day that of the right one. A single day gives up both.
      if (d == 0) price.left += plot.left - ChartRect.left;
      if (d == n - 1) price.right -= ChartRect.right - plot.right;
      price.top += 2 * day.l;
      price.bottom = day.priceArea.bottom;
      FillArea(dc, price, 60);
      if (volumeShown) {
        RECT volume{price.left, day.volumeArea.top + day.l, price.right, day.volumeArea.bottom - kTimeAxis};
        FillArea(dc, volume, 60);
      }
    }
    // 2. Price grid.
    SelectObject(dc, f6);
    char format[16];
    std::snprintf(format, sizeof format, "%%6.%uf", static_cast<unsigned>(day.decimals));
    for (int r = 0; r < day.priceRowCount; ++r) {
      const PriceRow& row = day.priceRows[r];
      SelectObject(dc, thin);
      line(row.start.x, row.start.y, row.end.x + 1, row.end.y);
      // The colour is set before the test for hidden rows, so it carries over to later rows even
      // when this one has no label.
      if (row.kind == kRowAbove) SetTextColor(dc, Theme(20));
      if (row.kind == kRowReference) {
        line(row.start.x, row.start.y - 1, row.end.x + 1, row.end.y - 1);
        SetTextColor(dc, Theme(19));
      }
      if (row.kind == kRowBelow) SetTextColor(dc, Theme(18));
      if (r == day.priceRowCount - 1 || !row.shown) continue;
      char text[32];
      // Prices are written once, left of the first day, and percentages once, right of the last
      // day; a single day gets both.
      if (d == 0 && day.divisor) {
        std::snprintf(text, sizeof text, format, static_cast<double>(unit) * row.value / day.divisor);
        if (!cull.MissesText(dc, row.start.x - 2, row.start.y - 5, text, true))
          TextRight(dc, row.start.x - 2, row.start.y - 5, text);
      }
      if (d == n - 1 && percentWidth_ > 2) {
        std::snprintf(text, sizeof text, "%+-.2f%%", row.percent);
        if (!cull.MissesText(dc, row.end.x + 3, row.end.y - 5, text)) TextAt(dc, row.end.x + 3, row.end.y - 5, text);
      }
    }
    // 3. Frame lines.
    SelectObject(dc, thin);
    line(day.topLine.x1, day.topLine.y1, day.topLine.x2, day.topLine.y2);
    SelectObject(dc, wide);
    line(day.bottomLine.x1, day.bottomLine.y1, day.bottomLine.x2, day.bottomLine.y2);
    // 4. Time grid.
    int spanTop = -1, spanBottom = -1;
    day.VolumeAxisSpan(spanTop, spanBottom);
    // A top still at -1 means no span was given; the time lines then stay in the price part.
    const bool span = spanTop >= 0 && volumeShown;
    bool solid = true;
    for (int c = 0; c < day.timeLineCount; ++c) {
      const TimeLine& column = day.timeLines[c];
      // The first and last columns are drawn even when not marked as shown, and always solid.
      const bool edge = c == 0 || c == day.timeLineCount - 1;
      if (!column.shown && !edge) continue;
      const bool drawnSolid = edge || solid;
      // The alternation moves on before the area test, so a limited drawing gives each column the
      // same pen as a whole one. With six shown columns the order is solid, dotted, solid, dotted,
      // solid, solid.
      if (column.shown) solid = !solid;
      if (cull.Misses(column.start.x - 1, ChartRect.top, column.start.x + 2, ChartRect.bottom)) continue;
      SelectObject(dc, drawnSolid ? thin : dotted);
      DrawLine(dc, column.start.x, column.start.y, column.end.x, column.end.y);
      if (span) DrawLine(dc, column.start.x, spanTop, column.end.x, spanBottom);
    }
    SelectObject(dc, thin);
    if (day.timeLineCount > 0) {
      const TimeLine& first = day.timeLines[0];
      const TimeLine& last = day.timeLines[day.timeLineCount - 1];
      // The outer sides of the whole chart belong to the first and the last day; they run down
      // through the volume part when there is one.
      if (day.position == kDayOnly || day.position == kDayFirst)
        line(first.start.x, first.start.y, first.start.x, span ? spanBottom : first.end.y);
      if (day.position == kDayOnly || day.position == kDayLast) {
        line(last.start.x, last.start.y, last.start.x, span ? spanBottom : last.end.y);
        if (Panel1->Visible()) {
          const int x = Panel1->Align() == alLeft ? ChartRect.left : ChartRect.right - 1;
          line(x, ChartRect.top, x, ChartRect.bottom);
        }
      }
    }
    // 5-7. Average and price lines.
    if (day.pointCount > 1 && day.averages)
      DrawCurvePart(dc, AverageCurve(day.averages, day.pointCount), Theme(44), area);
    // Drawn after the average, so the price line lies on top where they cross.
    DrawCurvePart(dc, MinuteCurve(day.points, day.pointCount), Theme(43), area);
    if (volumeShown) {
      // 8. Volume grid.
      SetTextColor(dc, Theme(12));
      SelectObject(dc, f6);
      for (int r = 0; r < day.volumeRowCount; ++r) {
        const VolumeRow& row = day.volumeRows[r];
        // The closing row is a wide line one pixel longer at both ends, and it has no label.
        if (r == day.volumeRowCount - 1) {
          SelectObject(dc, wide);
          line(row.start.x - 1, row.start.y, row.end.x + 1, row.end.y);
          SelectObject(dc, thin);
          continue;
        }
        line(row.start.x, row.start.y, row.end.x + 1, row.end.y);
        if (!row.shown) continue;
        char text[32];
        if (d == 0) {
          std::snprintf(text, sizeof text, "%-.0f", HundredsMarket(s) ? row.volume * 0.01 : row.volume);
          if (!cull.MissesText(dc, row.start.x - 2, row.start.y - 5, text, true))
            TextRight(dc, row.start.x - 2, row.start.y - 5, text);
        }
        if (d == n - 1) {
          if (s.marketType != 2) {
            // The cast drops the fraction: 12.9 is shown as +12%.
            std::snprintf(text, sizeof text, "%+-d%%", static_cast<int>(row.percent));
            if (!cull.MissesText(dc, row.end.x + 3, row.end.y - 5, text)) TextAt(dc, row.end.x + 3, row.end.y - 5, text);
          } else if (r <= day.volumeRowCount / 2) {
            std::snprintf(text, sizeof text, "%-.0f", row.openInterest);
            if (!cull.MissesText(dc, row.end.x + 2, row.end.y - 5, text)) TextAt(dc, row.end.x + 2, row.end.y - 5, text);
          }
        }
      }
      // 9. Volume bars.
      if (day.bars) {
        HPEN barPen = CreateThemePen(1, 32);
        SelectObject(dc, barPen);
        const int base = spanBottom - 2;
        for (int i = 0; i < day.pointCount; ++i) {
          const BarPoint& bar = day.bars[i];
          // The area test takes base + 1 because its bottom edge is exclusive and the bar starts
          // on the base row.
          if (bar.top < base && !cull.Misses(bar.x, bar.top, bar.x + 1, base + 1)) DrawLine(dc, bar.x, base, bar.x, bar.top);
        }
        // Puts the thin pen back first, as a pen still selected must not be deleted.
        SelectObject(dc, thin);
        DeleteObject(barPen);
      }
    }
    // 10. Time labels.
    SelectObject(dc, f7);
    SetTextColor(dc, Theme(29));
    // A single day is labelled with times. Several days side by side get one date each, on the row
    // of the first time label.
    if (n == 1) {
      for (int i = 0; i < day.timeLabelCount; ++i) {
        const TimeLabel& label = day.timeLabels[i];
        if (label.shown && !cull.MissesText(dc, label.at.x, label.at.y, label.text))
          TextAt(dc, label.at.x, label.at.y, label.text);
      }
    } else if (day.timeLabelCount > 0) {
      const POINT at{day.timeLabels[0].at.x + day.w / 2, day.timeLabels[0].at.y};
      if (!cull.MissesText(dc, at.x, at.y, day.dateLabel)) TextAt(dc, at.x, at.y, day.dateLabel);
    }
    // 11. Open interest.
    if (volumeShown && day.openInterest)
      DrawCurvePart(dc, BarCurve(day.openInterest, day.pointCount), Theme(50), area);
    // 12. Titles, on the first day.
    if (d != 0) continue;
    char title[96] = "";
    TrendTitle(title, sizeof title);
    TitleDrawn.reset();
    // Set even when the title lies outside the area, since its pixels are then still there from
    // the earlier drawing. An empty title leaves no instrument named.
    if (title[0]) TitleDrawn = Attr.instrument;
    SelectObject(dc, f16);
    SetTextColor(dc, Theme(29));
    if (!cull.MissesText(dc, day.dateAt.x, day.dateAt.y + 1, title)) TextAt(dc, day.dateAt.x, day.dateAt.y + 1, title);
    SelectObject(dc, f16n);
    SetTextColor(dc, Theme(12));
    if (!cull.MissesText(dc, day.priceCaptionAt.x, day.priceCaptionAt.y, "分时走势图"))
      TextAt(dc, day.priceCaptionAt.x, day.priceCaptionAt.y, "分时走势图");
    if (volumeShown && !cull.MissesText(dc, day.volumeCaptionAt.x, day.volumeCaptionAt.y, "成交/持仓量"))
      TextAt(dc, day.volumeCaptionAt.x, day.volumeCaptionAt.y, "成交/持仓量");
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldFont);
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(thin), static_cast<HGDIOBJ>(wide), static_cast<HGDIOBJ>(dotted)})
    DeleteObject(o);
  // Leaves room for the title, which is longest for a single history day because it includes the
  // date. HeaderBand reads this value, so it has to be set before the test below.
  headerX_ = n == 1 ? (days[0]->history ? 195 : 106) : 160;
  if (n > 0 && !cull.Misses(headerX_ - 2, ChartRect.top, ChartRect.right, HeaderBand().bottom)) DrawQuoteHeader(dc, headerX_);
  // Removes the clip altogether rather than restoring an earlier one, so a clip set by the caller
  // does not outlast a limited drawing.
  if (area) SelectClipRgn(dc, nullptr);
}

// Writes an empty string when the instrument is unknown or there are no days, which DrawTrend
// takes as no title. A single live day shows name and code, a single history day adds its date,
// and five days add "最近5日". Text that does not fit is cut to the buffer.
void TRendForm::TrendTitle(char* title, size_t size) const {
  if (size) title[0] = 0;
  const STKNAME* name = GetInstrument(Attr.instrument);
  const auto& days = Trend.Days();
  const size_t n = days.size();
  if (!name || n == 0 || size == 0) return;
  const _TickData& day = *days[0];
  if (n == 1 && !day.history)
    std::snprintf(title, size, "%s(%s)", name->name, name->code);
  else if (n == 1)
    std::snprintf(title, size, "%s(%s) %u年%u月%u日", name->name, name->code, PackYear(day.date), PackMonth(day.date),
                  PackDay(day.date));
  else
    std::snprintf(title, size, "%s(%s) 最近%u日", name->name, name->code, static_cast<unsigned>(n));
}

RECT TRendForm::HeaderBand() const {
  // The header's texts start 3 pixels down; their glyphs may pass the strip.
  const int height = std::abs(gFontTable[kFont16].height);
  return {headerX_ - 2, ChartRect.top, ChartRect.right, ChartRect.top + std::max(kTitleStrip, 3 + height * 3 / 2 + 2)};
}

// Writes the time, last price, change and four day prices in one row, moving x on by the width of
// each text. Both charts call it, after their own titles.
void TRendForm::DrawQuoteHeader(HDC dc, int x) {
  // While a load runs the strip is left to DrawLoadProgress, and with the panel visible the header
  // is not drawn at all.
  if (LoadPercent != 100 || Panel1->Visible()) return;
  const SeriesInstrument s = Describe();
  if (!s.quote) return;
  const STKREAL& q = *s.quote;
  RECT strip{x, 3, ClientWidth() - 1, kTitleStrip};
  // Cleared first, so that a shorter text leaves nothing of the previous one behind it.
  FillArea(dc, strip, 0);
  HFONT font = ThemeFont(kFont16);
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, Theme(29));
  // The time is packed with seconds in the low 6 bits, minutes in the next 6 and the hour in 5
  // above them: 38789 is 9 * 4096 + 30 * 64 + 5, or 09:30:05.
  int hour = static_cast<int>((q.receiveTime >> 12) & 0x1F);
  ShiftHourForZone(gTimeZones, s.instrument.market, s.cls, hour);
  char text[64];
  std::snprintf(text, sizeof text, "[%02d:%02d:%02d] 最新:", hour, static_cast<int>((q.receiveTime >> 6) & 0x3F),
                static_cast<int>(q.receiveTime & 0x3F));
  TextAt(dc, x, 3, text);
  x += TextWidth(dc, text);
  // A divisor of zero is taken as 1, so prices are shown unscaled instead of being divided by
  // zero.
  const double divisor = s.divisor ? s.divisor : 1;
  char format[24];
  // With 2 decimals this becomes "%.2f %+.2f%%"; the four percent signs shrink to two here and to
  // one in the text.
  std::snprintf(format, sizeof format, "%%.%uf %%+.2f%%%%", static_cast<unsigned>(s.decimals));
  // A zero price means no value yet for this row, and the previous close is also the divisor of
  // the change. The cast comes before the subtraction so that a fall turns out negative: 950
  // against 1000 gives -5.00%.
  if (q.last && q.prevClose)
    std::snprintf(text, sizeof text, format, q.last / divisor,
                  (static_cast<double>(q.last) - q.prevClose) * 100.0 / q.prevClose);
  else
    std::snprintf(text, sizeof text, "---");
  SetTextColor(dc, Theme(PriceColorIndex(q.last, q.prevClose)));
  TextAt(dc, x, 3, text);
  x += TextWidth(dc, text);
  // The buffer is reused for the plain prices below, once the combined format has been used.
  std::snprintf(format, sizeof format, "%%.%uf", static_cast<unsigned>(s.decimals));
  const std::pair<const char*, DWORD> items[] = {{"今开:", q.open}, {"最高:", q.high}, {"最低:", q.low}, {"昨收:", q.prevClose}};
  for (const auto& [caption, value] : items) {
    x += 8;
    SetTextColor(dc, Theme(29));
    TextAt(dc, x, 3, caption);
    x += TextWidth(dc, caption);
    if (value)
      std::snprintf(text, sizeof text, format, value / divisor);
    else
      std::snprintf(text, sizeof text, "---");
    // Each price is coloured by comparison with the previous close, the previous close itself
    // included.
    SetTextColor(dc, Theme(PriceColorIndex(value, q.prevClose)));
    TextAt(dc, x, 3, text);
    x += TextWidth(dc, text);
  }
  SelectObject(dc, old);
}

void TRendForm::DrawLoadProgress(HDC dc) {
  const int width = ChartRect.right - ChartRect.left;
  if (LoadPercent >= 100 || width < 4) return;
  // Multiplies before dividing, since integer division of the percentage first would give 0: 25
  // percent of a 400 pixel chart is 100 pixels.
  RECT bar{ChartRect.left, ChartRect.top, ChartRect.left + width * static_cast<int>(LoadPercent) / 100,
           ChartRect.top + kTitleStrip};
  FillArea(dc, bar, 32);
  HFONT font = ThemeFont(kFont16);
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  // The number is written in the chart's background colour, as it starts on top of the filled bar.
  SetTextColor(dc, Theme(0));
  char text[16];
  std::snprintf(text, sizeof text, "%u%%", LoadPercent);
  TextAt(dc, ChartRect.left + 2, ChartRect.top + 3, text);
  SelectObject(dc, old);
}
