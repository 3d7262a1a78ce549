// The tables a laid-out series hands to the chart that draws it: price and
// volume grid rows, vertical time lines and their labels, and the screen
// points of its curves and bars. Their sizes are fixed; a series taller or
// longer than a table keeps to it.
#pragma once

#include "platform/win/winapi.h"

constexpr int kMaxPriceRows = 60;
constexpr int kMaxVolumeRows = 60;
constexpr int kMaxTimeLines = 60;
constexpr int kMaxTimeLabels = 50;
// Rows closer than this lose their labels.
constexpr int kRowLabelGap = 18;
// A caption at this position is hidden.
constexpr int kHiddenCaption = -16;

enum PriceRowKind : BYTE { kRowAbove = 1, kRowReference = 2, kRowBelow = 3 };

struct PriceRow {
  POINT start;
  POINT end;
  float value;    // display units
  float percent;  // against the reference
  BYTE kind;
  BYTE shown;
};

struct VolumeRow {
  POINT start;
  POINT end;
  float volume;
  float percent;
  float openInterest;  // futures, upper half only
  BYTE shown;
};

struct TimeLine {
  POINT start;
  POINT end;
  int time;  // hour x 100 + minute x 100 / 60
  BYTE shown;
};

struct TimeLabel {
  POINT at;
  char text[8];  // "%02d:%02d"
  BYTE shown;
  int minute;
};

struct FrameLine {
  int x1, y1, x2, y2;
};

// 32-byte entries of the point buffers.
struct MinutePoint {
  int x;
  int y;
  float price;  // price / divisor
  int hour;
  int minute;
  DWORD recordPrice;
  float volume;
  float third;  // amount or open interest
};
struct AveragePoint {
  int x;
  int y;
  float value;
  BYTE unused[20];
};
struct BarPoint {
  int x;
  int top;
  BYTE unused[24];
};
static_assert(sizeof(MinutePoint) == 32 && sizeof(AveragePoint) == 32 && sizeof(BarPoint) == 32);

// The label thinning of a time axis: the smallest step i >= 1 at which every
// pair of labels i apart is at least `width` + 5 pixels apart, one more when
// label i's minute differs from label 0's and i is not 1; label j shows when
// j mod i = 0.
void ThinTimeLabels(TimeLabel* labels, int count, int width);

// The interpolation back from a y to a value over rows of (y, value), as
// the price and volume axes read it: v(j+1) + trunc(v(j) - v(j+1)) x
// (y(j+1) - y) / (y(j+1) - y(j)) in integers within the band holding y; -1
// outside the rows.
int RowsYToValue(const int* ys, const float* values, int count, int y);
