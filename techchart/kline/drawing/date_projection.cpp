/*
 * Projects a base date forward and paints the results as a grid. The number form year x 10000 +
 * month x 100 + day passes through two steps: one adds a day offset and splits off hundreds of
 * days as a carry, the other adds that carry back and walks the calendar month by month. The carry
 * must therefore travel with its cell value. The form's method picks the base date and the corner,
 * and the table painter runs both steps for each cell.
 */
#include "techchart/kline/drawing/date_projection.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "marketdata/theme.h"
#include "techchart/kline/form/tech_form.h"

namespace {

// Days per column, in the same order as kHeaders; the two arrays are indexed together.
const double kPeriods[kProjectionColumns] = {25.2, 29.53, 87.97, 58.6};
const char* const kHeaders[kProjectionColumns] = {"Sun", "Moon", "Mer2", "Mer1"};
const int kFibonacci[kProjectionRows] = {1, 2, 3, 5, 8, 13, 21, 34, 55};
constexpr int kFontEntry = 9;        // FONT10
constexpr int kBackgroundEntry = 0;  // brush
constexpr int kFrameEntry = 12;      // pen
constexpr int kTextEntry = 29;

int MonthLength(int month, int year) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) return 29;
  return kDays[(month - 1) % 12];
}

}  // namespace

double DateProjectionCell(double baseDate, int row, int column, int& carry) {
  if (row < 0 || row >= kProjectionRows) row = 0;
  if (column < 0 || column >= kProjectionColumns) column = 0;
  const double b = std::sqrt(static_cast<double>(kFibonacci[row])) * kPeriods[column];
  const long long day = static_cast<long long>(baseDate) % 100;
  // Day plus offset can reach several hundred and would spill into the month digits. Base
  // 20240315, row 8, column 0: the offset is about 186.9, 15 + 186.9 gives carry 2, and the result
  // is about 20240301.9.
  carry = static_cast<int>((day + b) * 0.01);
  return baseDate + b - 100.0 * carry;
}

void FormatProjectionDate(char* out, int size, double value, int carry) {
  const long long v = static_cast<long long>(value);
  int year = static_cast<int>((v / 10000) % 100);
  int month = static_cast<int>((v % 10000) / 100);
  if (month <= 0) {
    month = 12;
    // Adding 99 modulo 100 steps back one year without going negative at 00.
    year = (year + 99) % 100;
  } else if (month > 12) {
    year = (year + (month - 1) / 12) % 100;
    month = (month - 1) % 12 + 1;
  }
  // The cast above dropped the fraction of a day. Continuing the example, 1 + 200 = 201 days
  // counted from March, which the loop reduces to 24-09-17.
  long long day = v % 100 + 100LL * carry;
  while (day > MonthLength(month, year)) {
    day -= MonthLength(month, year);
    if (++month > 12) {
      month = 1;
      year = (year + 1) % 100;
    }
  }
  std::snprintf(out, static_cast<size_t>(size), "%02d-%02d-%02d", year, month, static_cast<int>(day));
}

RECT DrawDateProjectionTable(HDC dc, int left, int top, double baseDate) {
  const FONTREC& entry = gFontTable[kFontEntry];
  const int h = std::abs(static_cast<int>(entry.height));
  // Half the font height for each of the eight characters of "yy-mm-dd", plus 5 pixels: height 12
  // gives 53.
  const int w = ((h * 8) >> 1) + 5;
  const int r = h + 1;
  HFONT font = CreateChartFont(kFontEntry);
  HBRUSH brush = CreateSolidBrush(gColorTable[kBackgroundEntry]);
  HPEN pen = CreatePen(PS_SOLID, 1, gColorTable[kFrameEntry]);
  HGDIOBJ oldFont = SelectObject(dc, font);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(dc, gColorTable[kTextEntry]);
  // Eleven text rows: the base date, the headers and nine projections.
  const RECT box{left, top, left + 4 * w - 2, top + 11 * r};
  Rectangle(dc, box.left, box.top, box.right, box.bottom);
  char text[32];
  FormatProjectionDate(text, sizeof text, baseDate, 0);
  TextOutA(dc, left + static_cast<int>(w * 1.5), top + 1, text, static_cast<int>(std::strlen(text)));
  for (int j = 0; j < kProjectionColumns; ++j)
    TextOutA(dc, left + h + j * w, top + r, kHeaders[j], static_cast<int>(std::strlen(kHeaders[j])));
  for (int i = 0; i < kProjectionRows; ++i) {
    for (int j = 0; j < kProjectionColumns; ++j) {
      int carry = 0;
      const double cell = DateProjectionCell(baseDate, i, j, carry);
      FormatProjectionDate(text, sizeof text, cell, carry);
      TextOutA(dc, left + 2 + j * w, top + (2 + i) * r, text, static_cast<int>(std::strlen(text)));
    }
  }
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  // The old objects go back first, since GDI objects must not be deleted while selected into a DC.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldFont);
  DeleteObject(pen);
  DeleteObject(brush);
  DeleteObject(font);
  return box;
}

void TTechForm::DrawDateProjection(HDC dc) {
  if (!projectionShown || !barCount || !bars) return;
  // The cursor's slot of the time axis, else the last bar.
  const PACKTIME t = cursorBar >= 0 && static_cast<DWORD>(cursorBar) < timeCount && timeAxis
                         ? timeAxis[cursorBar]
                         : bars[barCount - 1].time;
  const double base = PackYear(t) * 10000.0 + PackMonth(t) * 100.0 + PackDay(t);
  DrawDateProjectionTable(dc, paneRect[0].left + Axis().left, paneRect[0].top + kTitleStrip, base);
}
