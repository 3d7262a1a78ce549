// Level tools: golden-section levels, quarter levels, eighths and thirds.
// Derived point 2i is level i's left end (carrying its value), 2i + 1 its right end.
#include <cstdio>
#include <cstring>

#include "marketdata/instruments/instrument_lookup.h"
#include "techchart/lines/line_figures.h"

namespace {

// The order is a contract: levels 0 and 1 are the anchors' own rows, and the labels name levels by
// index here. Anchors at rows 100 and 200 give rows 100, 200, 138, 150, 161, 261 and 361.
const float kGoldenRatios[7] = {0.0f, 1.0f, 0.382f, 0.5f, 0.618f, 1.618f, 2.618f};

// Takes the row twice: y is the whole pixel to draw on, yf the unrounded one, so a golden level at
// 138.2 is drawn on row 138 but carries the value of 138.2.
void SetLevel(TLine& line, int i, int y, double yf) {
  const CLineContext& c = line.context;
  LINEPOINT& l = line.derived[2 * i];
  LINEPOINT& r = line.derived[2 * i + 1];
  l.x = c.left;
  l.y = y;
  l.value = static_cast<float>(c.YToValue(yf));
  r.x = c.right;
  r.y = y;
}

// The length goes straight to TextOutA, so it must equal the characters in text, padding spaces
// included.
struct LevelLabel {
  int level;
  const char* text;
  int length;
};

const LevelLabel kGoldenLabels[] = {
    {2, "38.2% ", 6}, {3, "50%   ", 6}, {4, "61.8% ", 6}, {5, "161.8%", 6}, {6, "261.8%", 6}};
const LevelLabel kPercentLabels[] = {{1, "25%", 3}, {2, "50%", 3}, {3, "75%", 3}};
// Levels 9 and 10 are the thirds stored after the eighths; 0 and 8 have no entry because they are
// drawn solid and unlabelled.
const LevelLabel kComplexLabels[] = {{1, "12.5%", 5}, {2, "25%  ", 5}, {3, "37.5%", 5},
                                     {4, "50%  ", 5}, {5, "62.5%", 5}, {6, "75%  ", 5},
                                     {7, "87.5%", 5}, {9, "33.3%", 5}, {10, "66.7%", 5}};

}  // namespace

void TLine::MakeGoldenLevels() {
  const int a = anchors[0].y, b = anchors[1].y;
  for (int i = 0; i < 7; ++i) {
    const float yf = static_cast<float>(a + (b - a) * kGoldenRatios[i]);
    SetLevel(*this, i, TruncPixels(yf), yf);
  }
  // Level 1 has ratio 1, so its left end, derived[2], is the second anchor's row.
  anchors[0].y = derived[0].y;
  anchors[1].y = derived[2].y;
}

void TLine::MakePercentLevels() {
  const int a = anchors[0].y, b = anchors[1].y;
  for (int i = 0; i < 5; ++i) {
    // Multiplying before the division keeps the last level exactly on b: rows 10 and 20 give 10,
    // 12, 15, 17 and 20.
    const int y = a + (b - a) * i / 4;
    SetLevel(*this, i, y, y);
  }
  anchors[0].y = derived[0].y;
  anchors[1].y = derived[8].y;
}

void TLine::MakeComplexLevels() {
  const int a = anchors[0].y, b = anchors[1].y;
  for (int i = 0; i < 9; ++i) {
    const int y = a + (b - a) * i / 8;
    SetLevel(*this, i, y, y);
  }
  for (int j = 1; j <= 2; ++j) {
    const int y = a + (b - a) * j / 3;
    SetLevel(*this, 8 + j, y, y);
  }
  anchors[0].y = derived[0].y;
  anchors[1].y = derived[16].y;
}

int LevelCount(const TLine& line) {
  switch (line.toolCode) {
    case 5: return 7;
    case 6: return 5;
    case 29: return 11;
    default: return 0;
  }
}

void FormatLevelValue(char* out, int size, double value, int decimals) {
  char format[16];
  // Builds the format first: 2 decimals give "%-7.2f", which prints 12.5 as "12.50" and two
  // spaces. The clamp keeps the format within its 16 bytes.
  std::snprintf(format, sizeof format, "%%-7.%df", decimals < 0 ? 0 : decimals > 10 ? 10 : decimals);
  std::snprintf(out, static_cast<size_t>(size), format, value);
}

void DrawLevelFigure(TLine& line, HDC dc) {
  const CLineContext& c = line.context;
  const LevelLabel* labels = kGoldenLabels;
  // lastLevel is the index of the second solid line, which differs because the golden table puts
  // its end ratio second.
  int labelCount = 5, lastLevel = 1;
  if (line.toolCode == 6) labels = kPercentLabels, labelCount = 3, lastLevel = 4;
  if (line.toolCode == 29) labels = kComplexLabels, labelCount = 9, lastLevel = 8;
  const STKNAME* name = GetInstrument(c.instrument);
  const int decimals = name ? name->decimals : 2;
  SetTextColor(dc, line.LineColour(false));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldFont = SelectObject(dc, LabelFont());
  const int levels = LevelCount(line);
  for (int i = 0; i < levels; ++i) {
    const LINEPOINT& l = line.derived[2 * i];
    const LINEPOINT& r = line.derived[2 * i + 1];
    const bool inside = line.toolCode == 5 ? c.top <= l.y && l.y <= c.bottom : c.top < l.y && l.y < c.bottom;
    if (!inside) continue;
    if (i == 0 || i == lastLevel) {
      line.DrawSolidLine(l, r, dc, false);
      continue;
    }
    line.DrawDottedLine(l, r, dc, false);
    for (int k = 0; k < labelCount; ++k)
      if (labels[k].level == i) TextOutA(dc, c.left + 4, l.y, labels[k].text, labels[k].length);
    char value[64];
    FormatLevelValue(value, sizeof value, l.value, decimals);
    const int length = static_cast<int>(std::strlen(value));
    SIZE extent{};
    // Measured with the label font already selected, so the text ends at the right edge; padding
    // spaces count in the width.
    GetTextExtentPoint32A(dc, value, length, &extent);
    TextOutA(dc, c.right - extent.cx, l.y, value, length);
  }
  SelectObject(dc, oldFont);
  SetBkMode(dc, oldMode);
}

bool HitLevelFigure(const TLine& line, POINT p) {
  const int levels = LevelCount(line);
  for (int i = 0; i < levels; ++i)
    if (NearSegment(p, line.derived[2 * i], line.derived[2 * i + 1])) return true;
  return false;
}
