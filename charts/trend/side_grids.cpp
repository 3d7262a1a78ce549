// The side views' cells: the tick report (one row per tick) and the
// price-volume distribution (one row per price level, then the trade
// natures of futures).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "charts/trend/chart_gdi.h"
#include "charts/trend/rend_form.h"
#include "charts/trend/trend_rules.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/theme.h"
#include "marketdata/instruments/time_zones.h"

namespace {

// Turns a grid cell into text and a theme colour entry, where 20 marks a rise, 18 a fall and 19
// neither. The report reads the tick agent's series anew for each cell and draws straight on the
// grid's canvas. The distribution cell reads what LayoutDistribution built into Distribution, so
// that must run before its grid is painted, and it composes text and bars in a bitmap first. Row 0
// is the header in both grids, which shifts data indexes by one.
constexpr char kReportTitles[7][16] = {"时间", "成交价", "涨跌", "现手", "开仓", "平仓", "买卖性质"};
// The index is the one used for dist.natures, where the rows start at 1; entry 0 only fills the
// place.
constexpr const char* kNatureRows[] = {"", "多换", "空换", "双开", "双平", "多开", "空开", "空平", "多平"};

int SideColour(BYTE side) { return side == 0 ? 20 : side == 1 ? 18 : 19; }
int SignColour(double d) { return d > 0 ? 20 : d < 0 ? 18 : 19; }

// FillRect leaves out the right and bottom edges, so a bar of zero length paints nothing.
void Fill(HDC dc, const RECT& r, int entry) {
  HBRUSH brush = CreateSolidBrush(Theme(entry));
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

}  // namespace

void TRendForm::DrawGrid1DrawCell(int col, int row, const TRect& rect) {
  HDC dc = DrawGrid1->Canvas()->Handle();
  RECT r{rect.Left, rect.Top, rect.Right + 1, rect.Bottom};
  // The selected row wins over the header's colour and the striping of even and odd rows.
  const int background = row == DrawGrid1->Row() ? 63 : row == 0 ? 33 : row % 2 == 0 ? 62 : 16;
  Fill(dc, r, background);
  SetBkMode(dc, TRANSPARENT);
  const int alignment = col == 0 ? 0 : 2;
  if (row == 0) {
    SetTextColor(dc, Theme(21));
    if (col >= 0 && col < 7) DrawTextInRect(this, dc, r, kReportTitles[col], alignment, 0);
    return;
  }
  const SeriesInstrument s = Describe();
  if (s.classFlag) return;
  int n = 0;
  const auto* ticks = static_cast<const TICKREC*>(GetDataAgentSeries(TrendAgentTicks, n));
  const int index = row - 1;
  char text[32] = "";
  int colour = 30;
  // The grid can have more rows than there are ticks: Redraw keeps two rows even for an empty
  // series, and row 1 is then blank.
  if (!ticks || index >= n) {
    text[0] = 0;
  } else if (!s.quote || s.quote->last == 0) {
    std::snprintf(text, sizeof text, "  ---");
  } else {
    const TICKREC& t = ticks[index];
    // A zero divisor or volume unit counts as 1, which keeps the divisions below defined.
    const double divisor = s.divisor ? s.divisor : 1;
    const double unit = s.volumeUnit ? s.volumeUnit : 1;
    const double v = t.volume / unit;
    // Outside market type 2 the change stays 0, so the columns coloured by its sign are neutral.
    const double d = s.marketType == 2 ? OpenInterestChange(ticks, index, s) : 0;
    const double half = s.cls == 3 ? 1.0 : 0.5;
    char priceFormat[16];
    // Builds the format for the instrument's decimals: 2 gives %8.2f, which prints 12345 with
    // divisor 100 as 123.45, padded to eight places.
    std::snprintf(priceFormat, sizeof priceFormat, "%%8.%uf", static_cast<unsigned>(s.decimals));
    const DWORD prevClose = s.quote->prevClose;
    const int priceColour = t.price == 0 || t.price == prevClose ? 19 : t.price > prevClose ? 20 : 18;
    switch (col) {
      case 0: {
        int hour = static_cast<int>(PackHour(t.time));
        // The hour is shifted to the display zone before printing, and the remainder by 100 holds
        // it to two digits.
        ShiftHourForZone(gTimeZones, s.instrument.market, s.cls, hour);
        std::snprintf(text, sizeof text, "%02d:%02d", hour % 100, static_cast<int>(PackMinute(t.time)));
        break;
      }
      case 1:
        std::snprintf(text, sizeof text, priceFormat, t.price / divisor);
        colour = priceColour;
        break;
      case 2:
        // The conversion to double must come before the subtraction: as unsigned numbers, 995 less
        // 1000 would wrap to 4294967291 instead of giving -5.
        std::snprintf(text, sizeof text, priceFormat, (static_cast<double>(t.price) - prevClose) / divisor);
        colour = priceColour;
        break;
      case 3:
        std::snprintf(text, sizeof text, "%8.0f", v);
        colour = SideColour(t.side);
        break;
      case 4:
      case 5: {
        double opened = 0;
        double closed = 0;
        TickOpenAndClose(v, d, half, &opened, &closed);
        std::snprintf(text, sizeof text, "%.0f", col == 4 ? opened : closed);
        // Both columns take the sign of the open-interest change, so opened and closed lots of one
        // tick share a colour.
        colour = SignColour(d);
        break;
      }
      case 6:
        std::snprintf(text, sizeof text, "%s",
                      TickReportNature(static_cast<long long>(d), static_cast<long long>(v), t.side));
        colour = SideColour(t.side);
        break;
      default: break;
    }
  }
  SetTextColor(dc, Theme(colour));
  DrawTextInRect(this, dc, r, text, alignment, 0);
}

// Rows 1 to n are price levels, row n + 1 is blank and the trade natures follow. The hundreds flag
// alters only the printed lots of a level; bars and percentages use the full numbers.
void TRendForm::DrawDistributionCell(int col, int row, const TRect& rect, bool hundreds) {
  HDC target = DrawGrid2->Canvas()->Handle();
  const int width = rect.Right - rect.Left;
  const int height = rect.Bottom - rect.Top;
  if (width <= 0 || height <= 0) return;
  // The cell is composed off screen and copied in one block.
  HDC dc = CreateCompatibleDC(target);
  HBITMAP bitmap = CreateCompatibleBitmap(target, width, height);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  const RECT cell{0, 0, width, height};
  Fill(dc, cell, row == 0 ? 33 : 0);
  SetBkMode(dc, TRANSPARENT);
  HFONT font = ThemeFont(15, true);
  HGDIOBJ oldFont = SelectObject(dc, font);
  const int w8 = std::max(1, TextWidth(dc, "8"));
  const int n = static_cast<int>(Distribution->levels.size());
  const CDistributePrice& dist = *Distribution;
  // 120 pixels are set aside for the lots before the bars and the percentage after them; a
  // narrower cell gets bars of no length.
  const int scale = std::max(width - 120, 0);
  char text[48];
  if (row == 0) {
    SetTextColor(dc, Theme(21));
    const char* titles[] = {"成交价", "成交量--占比", "竞买率"};
    if (col >= 0 && col < 3) TextAt(dc, 2, 5, titles[col]);
    if (col == 1) {
      // The header word has the colour of the busiest level's lots below and so serves as their
      // legend.
      SetTextColor(dc, Theme(37));
      TextAt(dc, width - 120 + 10 * w8, 5, "最活跃");
    }
  } else if (row <= n) {
    const PriceBar& level = dist.levels[row - 1];
    const DWORD total = level.Lots();
    if (col == 0) {
      char format[16];
      std::snprintf(format, sizeof format, "%%6.%uf", static_cast<unsigned>(dist.decimals));
      // Dividing in double keeps the last digit of large prices: a float would turn 16777217 into
      // 16777216.
      std::snprintf(text, sizeof text, format, level.price / (dist.divisor ? static_cast<double>(dist.divisor) : 1.0));
      SetTextColor(dc, Theme(level.cls == 1 ? 20 : level.cls == 2 ? 19 : level.cls == 3 ? 18 : 13));
      TextAt(dc, 2, 5, text);
    } else if (col == 1) {
      // Levels that tie for the largest are all highlighted.
      SetTextColor(dc, Theme(total == dist.largestLevel ? 37 : 47));
      std::snprintf(text, sizeof text, "%10u", static_cast<unsigned>(hundreds ? total / 100 : total));
      TextRight(dc, 10 * w8 - 2, 5, text);
      const int x = 10 * w8;
      // Bars are measured against the largest level. In a cell 320 wide the scale is 200, so 100
      // and 300 lots against a largest of 400 give 50 and 150 pixels, with a gap of 2 between
      // them.
      const int first = dist.largestLevel ? static_cast<int>(static_cast<double>(level.activeLots) / dist.largestLevel * scale) : 0;
      const int second = dist.largestLevel ? static_cast<int>(static_cast<double>(level.atAskLots) / dist.largestLevel * scale) : 0;
      Fill(dc, RECT{x, 5, x + first, height - 5}, 18);
      Fill(dc, RECT{x + first + 2, 5, x + first + 2 + second, height - 5}, 20);
      std::snprintf(text, sizeof text, "%.02f%%", dist.total ? 100.0 * total / dist.total : 0.0);
      TextAt(dc, x + first + 2 + second + 5, 5, text);
    } else if (col == 2) {
      SetTextColor(dc, Theme(30));
      std::snprintf(text, sizeof text, "%.2f%%", total ? 100.0 * level.atAskLots / total : 0.0);
      TextAt(dc, 2, 5, text);
    }
  } else if (Describe().marketType == 2 && row - n - 1 >= 1 && row - n - 1 <= kNatureCount) {
    const int k = row - n - 1;
    SetTextColor(dc, Theme(47));
    if (col == 0) {
      const int tw = TextWidth(dc, kNatureRows[k]);
      TextAt(dc, (width - tw) / 2, 5, kNatureRows[k]);
    } else if (col == 1) {
      std::snprintf(text, sizeof text, "%10u", static_cast<unsigned>(dist.natures[k]));
      TextRight(dc, 10 * w8 - 2, 5, text);
      const int x = 10 * w8;
      // Natures are measured against the total of all lots, not the largest level: 50 of 400 at
      // scale 200 is 25 pixels.
      const int length = dist.total ? static_cast<int>(static_cast<double>(dist.natures[k]) / dist.total * scale) : 0;
      const bool up = k == 1 || k == 3 || k == 4 || k == 5 || k == 7;
      Fill(dc, RECT{x, 5, x + length, height - 5}, up ? 20 : 18);
      if (k >= 5 && dist.total) {
        const int part = static_cast<int>(static_cast<double>(dist.partial[k]) / dist.total * scale);
        // Clearing the part first and refilling it 2 pixels shorter leaves a gap before the rest
        // of the bar. A part of 40 is filled to 38; reversing the two fills would erase it.
        Fill(dc, RECT{x, 5, x + part, height - 5}, 0);
        Fill(dc, RECT{x, 5, x + std::max(part - 2, 0), height - 5}, 47);
      }
      std::snprintf(text, sizeof text, "%.02f%%", dist.total ? 100.0 * dist.natures[k] / dist.total : 0.0);
      TextAt(dc, x + length + 5, 5, text);
    }
  }
  BitBlt(target, rect.Left, rect.Top, width, height, dc, 0, 0, SRCCOPY);
  // The bitmap must be selected out of the DC before it can be deleted. The font is only put back,
  // not deleted, since ThemeFont supplied it.
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
}
