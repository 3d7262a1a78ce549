// The painting of one indicator's outputs in a pane, style by style. Internal
// to CZtIndex::Paint.
#pragma once

#include <vector>

#include "formula/language/indicator.h"
#include "formula/paint/pane_view.h"

// The selection marks of one output: the first painted point, then each
// point more than 69 pixels right of the previous mark.
class SelectionMarks {
 public:
  explicit SelectionMarks(bool on) : on_(on) {}
  void Offer(int x, int y);
  // Inverts the squares and forgets them.
  void Paint(EDibBitmap* surface);

 private:
  static constexpr int kMinSpacing = 70;
  bool on_;
  std::vector<POINT> points_;
};

struct OutputPaint {
  EDibBitmap* surface;
  HDC dc;
  const IndexPaneView& view;
  const VisibleBars& visible;
  PaneMapping map;
  double minimum;
  double maximum;
  DWORD divisor;
  bool antialias;  // chart permission and setting
  SelectionMarks& marks;
};

// The colour an output's colour field designates (a scheme entry with
// SYSCOLOR).
COLORREF OutputColor(const CZtIndexVariable& output);
// Whether the output's colour is a reference to colour-table entry 0.
bool IsBackgroundColored(const CZtIndexVariable& output);
// Where sticks start: the minimum above 0, the maximum below 0, else 0.
double StickBase(double minimum, double maximum);

// The output's value at an indicator bar, false when it has none or it is not
// finite.
bool FiniteValue(const CZtIndexVariable& output, int bar, double& value);
// The output's record at an indicator bar, null outside the array.
const BARDATA* BarRecord(const CZtIndexVariable& output, int bar);
const TOWERREC* TowerRecord(const CZtIndexVariable& output, int bar);

// Tower states with an up part (0-3, 6) and with a down part (3-6).
bool TowerHasUpPart(int32_t state);
bool TowerHasDownPart(int32_t state);

void PaintLineOutput(const OutputPaint& paint, const CZtIndexVariable& output);
void PaintDotOutput(const OutputPaint& paint, const CZtIndexVariable& output);
void PaintStickOutput(const OutputPaint& paint, const CZtIndexVariable& output);
void PaintVolStickOutput(const OutputPaint& paint, const CZtIndexVariable& output);
void PaintKLineOutput(const OutputPaint& paint, const CZtIndexVariable& output);
void PaintTowerOutput(const OutputPaint& paint, const CZtIndexVariable& output);
void PaintVolumeHistogram(const OutputPaint& paint, const CZtIndexVariable& output);

// The highest high and lowest low (price units) of the visible records of a
// KSTICK or BARSTICK output; false when none is in view.
struct HighLow {
  DWORD high = 0;
  DWORD low = 0;
};
bool ScanHighLow(const VisibleBars& visible, const CZtIndexVariable& output, HighLow& extremes);
bool IsKLineStyle(BYTE style);
// The chart bars the markers stand on: the first from the left holding the
// high, and the low (-1 when none).
struct HighLowBars {
  int high = -1;
  int low = -1;
};
HighLowBars FindHighLowBars(const VisibleBars& visible, const CZtIndexVariable& output, const HighLow& extremes);
void PaintHighLowMarkers(const OutputPaint& paint, const CZtIndexVariable& output, const HighLow& extremes,
                         const STKNAME* instrument);
