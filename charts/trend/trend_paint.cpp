// The minute trend's drawing into the off-screen bitmap: one to ten days side
// by side with price and volume grids, curves, bars, time labels and titles;
// the quote header and the download progress of the title strip.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "charts/trend/chart_gdi.h"
#include "charts/trend/rend_form.h"
#include "marketdata/instrument_lookup.h"
#include "marketdata/theme.h"
#include "marketdata/time_zones.h"

namespace {

constexpr int kTitleStrip = 18;
constexpr int kTimeAxis = 16;
constexpr int kFont06 = 5, kFont07 = 6, kFont16 = 15;

bool HundredsMarket(const SeriesInstrument& s) { return s.marketType == 1 || s.marketType == 4 || s.classFlag; }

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
std::vector<POINT> BarCurve(const BarPoint* p, int n) {
  std::vector<POINT> out;
  if (!p || n <= 0) return out;
  out.reserve(n);
  for (int i = 0; i < n; ++i) out.push_back({p[i].x, p[i].top});
  return out;
}

void FillArea(HDC dc, const RECT& r, int colourEntry) {
  HBRUSH brush = CreateSolidBrush(Theme(colourEntry));
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

}  // namespace

void TRendForm::MeasureLabels(HDC dc, int& priceWidth, int& percentWidth, int& timeWidth) {
  HFONT f6 = CreateThemeFont(kFont06);
  HGDIOBJ old = SelectObject(dc, f6);
  priceWidth = TextWidth(dc, "88888.88");
  percentWidth = TextWidth(dc, "-100.00%");
  HFONT f7 = CreateThemeFont(kFont07);
  SelectObject(dc, f7);
  timeWidth = TextWidth(dc, "88:88");
  SelectObject(dc, old);
  DeleteObject(f6);
  DeleteObject(f7);
  // A chart too narrow for both scales keeps only the price scale.
  if (priceWidth + percentWidth >= ChartRect.right - ChartRect.left - 10) percentWidth = 2;
  percentWidth_ = percentWidth;
}

void TRendForm::LayoutTrend(HDC dc) {
  int u = 0, v = 0, w = 0;
  MeasureLabels(dc, u, v, w);
  Trend.SetRect(ChartRect);
  Trend.Layout(Describe(), static_cast<int>(Attr.displayOptions), u, v, kTitleStrip, w, kTimeAxis);
}

void TRendForm::DrawTrend(HDC dc) {
  const SeriesInstrument s = Describe();
  FillArea(dc, ChartRect, 0);
  SetBkMode(dc, TRANSPARENT);
  HPEN thin = CreateThemePen(1, 11);
  HPEN wide = CreateThemePen(2, 11);
  LOGBRUSH dotBrush{BS_SOLID, Theme(11), 0};
  HPEN dotted = ExtCreatePen(PS_GEOMETRIC | PS_DOT | PS_ENDCAP_FLAT, 1, &dotBrush, 0, nullptr);
  HFONT f6 = CreateThemeFont(kFont06);
  HFONT f7 = CreateThemeFont(kFont07);
  HFONT f16 = CreateThemeFont(kFont16);
  HFONT f16n = CreateThemeFont(kFont16, true);
  HGDIOBJ oldPen = SelectObject(dc, thin);
  HGDIOBJ oldFont = SelectObject(dc, f16n);
  SetTextColor(dc, Theme(20));
  const auto& days = Trend.Days();
  const auto& rects = Trend.DayRects();
  const int n = static_cast<int>(days.size());
  const RECT plot = Trend.PlotRect();
  const DWORD unit = PriceUnit(s.divisor, s.decimals);
  for (int d = 0; d < n && d < static_cast<int>(rects.size()); ++d) {
    const _TickData& day = *days[d];
    const bool volumeShown = day.ratio <= 0.9f;
    // 1. A history day's background.
    if (day.history) {
      RECT price = rects[d];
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
      DrawLine(dc, row.start.x, row.start.y, row.end.x + 1, row.end.y);
      if (row.kind == kRowAbove) SetTextColor(dc, Theme(20));
      if (row.kind == kRowReference) {
        DrawLine(dc, row.start.x, row.start.y - 1, row.end.x + 1, row.end.y - 1);
        SetTextColor(dc, Theme(19));
      }
      if (row.kind == kRowBelow) SetTextColor(dc, Theme(18));
      if (r == day.priceRowCount - 1 || !row.shown) continue;
      char text[32];
      if (d == 0 && day.divisor) {
        std::snprintf(text, sizeof text, format, static_cast<double>(unit) * row.value / day.divisor);
        TextRight(dc, row.start.x - 2, row.start.y - 5, text);
      }
      if (d == n - 1 && percentWidth_ > 2) {
        std::snprintf(text, sizeof text, "%+-.2f%%", row.percent);
        TextAt(dc, row.end.x + 3, row.end.y - 5, text);
      }
    }
    // 3. Frame lines.
    SelectObject(dc, thin);
    DrawLine(dc, day.topLine.x1, day.topLine.y1, day.topLine.x2, day.topLine.y2);
    SelectObject(dc, wide);
    DrawLine(dc, day.bottomLine.x1, day.bottomLine.y1, day.bottomLine.x2, day.bottomLine.y2);
    // 4. Time grid.
    int spanTop = -1, spanBottom = -1;
    day.VolumeAxisSpan(spanTop, spanBottom);
    const bool span = spanTop >= 0 && volumeShown;
    bool solid = true;
    for (int c = 0; c < day.timeLineCount; ++c) {
      const TimeLine& line = day.timeLines[c];
      const bool edge = c == 0 || c == day.timeLineCount - 1;
      if (!line.shown && !edge) continue;
      SelectObject(dc, edge || solid ? thin : dotted);
      if (line.shown) solid = !solid;
      DrawLine(dc, line.start.x, line.start.y, line.end.x, line.end.y);
      if (span) DrawLine(dc, line.start.x, spanTop, line.end.x, spanBottom);
    }
    SelectObject(dc, thin);
    if (day.timeLineCount > 0) {
      const TimeLine& first = day.timeLines[0];
      const TimeLine& last = day.timeLines[day.timeLineCount - 1];
      if (day.position == kDayOnly || day.position == kDayFirst)
        DrawLine(dc, first.start.x, first.start.y, first.start.x, span ? spanBottom : first.end.y);
      if (day.position == kDayOnly || day.position == kDayLast) {
        DrawLine(dc, last.start.x, last.start.y, last.start.x, span ? spanBottom : last.end.y);
        if (Panel1->Visible()) {
          const int x = Panel1->Align() == alLeft ? ChartRect.left : ChartRect.right - 1;
          DrawLine(dc, x, ChartRect.top, x, ChartRect.bottom);
        }
      }
    }
    // 5-7. Average and price lines.
    if (day.pointCount > 1 && day.averages)
      DrawCurve(dc, AverageCurve(day.averages, day.pointCount), Theme(44), true);
    DrawCurve(dc, MinuteCurve(day.points, day.pointCount), Theme(43), true);
    if (volumeShown) {
      // 8. Volume grid.
      SetTextColor(dc, Theme(12));
      SelectObject(dc, f6);
      for (int r = 0; r < day.volumeRowCount; ++r) {
        const VolumeRow& row = day.volumeRows[r];
        if (r == day.volumeRowCount - 1) {
          SelectObject(dc, wide);
          DrawLine(dc, row.start.x - 1, row.start.y, row.end.x + 1, row.end.y);
          SelectObject(dc, thin);
          continue;
        }
        DrawLine(dc, row.start.x, row.start.y, row.end.x + 1, row.end.y);
        if (!row.shown) continue;
        char text[32];
        if (d == 0) {
          std::snprintf(text, sizeof text, "%-.0f", HundredsMarket(s) ? row.volume * 0.01 : row.volume);
          TextRight(dc, row.start.x - 2, row.start.y - 5, text);
        }
        if (d == n - 1) {
          if (s.marketType != 2) {
            std::snprintf(text, sizeof text, "%+-d%%", static_cast<int>(row.percent));
            TextAt(dc, row.end.x + 3, row.end.y - 5, text);
          } else if (r <= day.volumeRowCount / 2) {
            std::snprintf(text, sizeof text, "%-.0f", row.openInterest);
            TextAt(dc, row.end.x + 2, row.end.y - 5, text);
          }
        }
      }
      // 9. Volume bars.
      if (day.bars) {
        HPEN barPen = CreateThemePen(1, 32);
        SelectObject(dc, barPen);
        const int base = spanBottom - 2;
        for (int i = 0; i < day.pointCount; ++i)
          if (day.bars[i].top < base) DrawLine(dc, day.bars[i].x, base, day.bars[i].x, day.bars[i].top);
        SelectObject(dc, thin);
        DeleteObject(barPen);
      }
    }
    // 10. Time labels.
    SelectObject(dc, f7);
    SetTextColor(dc, Theme(29));
    if (n == 1) {
      for (int i = 0; i < day.timeLabelCount; ++i)
        if (day.timeLabels[i].shown) TextAt(dc, day.timeLabels[i].at.x, day.timeLabels[i].at.y, day.timeLabels[i].text);
    } else if (day.timeLabelCount > 0) {
      TextAt(dc, day.timeLabels[0].at.x + day.w / 2, day.timeLabels[0].at.y, day.dateLabel);
    }
    // 11. Open interest.
    if (volumeShown && day.openInterest)
      DrawCurve(dc, BarCurve(day.openInterest, day.pointCount), Theme(50), true);
    // 12. Titles, on the first day.
    if (d != 0) continue;
    const STKNAME* name = GetInstrument(Attr.instrument);
    char title[96] = "";
    if (name) {
      if (n == 1 && !day.history)
        std::snprintf(title, sizeof title, "%s(%s)", name->name, name->code);
      else if (n == 1)
        std::snprintf(title, sizeof title, "%s(%s) %u年%u月%u日", name->name, name->code, PackYear(day.date),
                      PackMonth(day.date), PackDay(day.date));
      else
        std::snprintf(title, sizeof title, "%s(%s) 最近%u日", name->name, name->code, static_cast<unsigned>(n));
    }
    SelectObject(dc, f16);
    SetTextColor(dc, Theme(29));
    TextAt(dc, day.dateAt.x, day.dateAt.y + 1, title);
    SelectObject(dc, f16n);
    SetTextColor(dc, Theme(12));
    TextAt(dc, day.priceCaptionAt.x, day.priceCaptionAt.y, "分时走势图");
    if (volumeShown) TextAt(dc, day.volumeCaptionAt.x, day.volumeCaptionAt.y, "成交/持仓量");
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldFont);
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(thin), static_cast<HGDIOBJ>(wide), static_cast<HGDIOBJ>(dotted),
                    static_cast<HGDIOBJ>(f6), static_cast<HGDIOBJ>(f7), static_cast<HGDIOBJ>(f16),
                    static_cast<HGDIOBJ>(f16n)})
    DeleteObject(o);
  if (n > 0) DrawQuoteHeader(dc, n == 1 ? (days[0]->history ? 195 : 106) : 160);
}

void TRendForm::DrawQuoteHeader(HDC dc, int x) {
  if (LoadPercent != 100 || Panel1->Visible()) return;
  const SeriesInstrument s = Describe();
  if (!s.quote) return;
  const STKREAL& q = *s.quote;
  RECT strip{x, 3, ClientWidth() - 1, kTitleStrip};
  FillArea(dc, strip, 0);
  HFONT font = CreateThemeFont(kFont16);
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, Theme(29));
  int hour = static_cast<int>((q.receiveTime >> 12) & 0x1F);
  ShiftHourForZone(gTimeZones, s.instrument.market, s.cls, hour);
  char text[64];
  std::snprintf(text, sizeof text, "[%02d:%02d:%02d] 最新:", hour, static_cast<int>((q.receiveTime >> 6) & 0x3F),
                static_cast<int>(q.receiveTime & 0x3F));
  TextAt(dc, x, 3, text);
  x += TextWidth(dc, text);
  const double divisor = s.divisor ? s.divisor : 1;
  char format[24];
  std::snprintf(format, sizeof format, "%%.%uf %%+.2f%%%%", static_cast<unsigned>(s.decimals));
  if (q.last && q.prevClose)
    std::snprintf(text, sizeof text, format, q.last / divisor,
                  (static_cast<double>(q.last) - q.prevClose) * 100.0 / q.prevClose);
  else
    std::snprintf(text, sizeof text, "---");
  SetTextColor(dc, Theme(PriceColorIndex(q.last, q.prevClose)));
  TextAt(dc, x, 3, text);
  x += TextWidth(dc, text);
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
    SetTextColor(dc, Theme(PriceColorIndex(value, q.prevClose)));
    TextAt(dc, x, 3, text);
    x += TextWidth(dc, text);
  }
  SelectObject(dc, old);
  DeleteObject(font);
}

void TRendForm::DrawLoadProgress(HDC dc) {
  const int width = ChartRect.right - ChartRect.left;
  if (LoadPercent >= 100 || width < 4) return;
  RECT bar{ChartRect.left, ChartRect.top, ChartRect.left + width * static_cast<int>(LoadPercent) / 100,
           ChartRect.top + kTitleStrip};
  FillArea(dc, bar, 32);
  HFONT font = CreateThemeFont(kFont16);
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, Theme(0));
  char text[16];
  std::snprintf(text, sizeof text, "%u%%", LoadPercent);
  TextAt(dc, ChartRect.left + 2, ChartRect.top + 3, text);
  SelectObject(dc, old);
  DeleteObject(font);
}
