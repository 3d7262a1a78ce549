// CZtIndexDraw: one drawing-function statement of a formula, with the
// per-bar mask and argument values its last calculation left.
#pragma once

#include <memory>

#include "formula/language/expression.h"

class CZtIndex;
class EDibBitmap;
struct IndexPaneView;
struct PaneMapping;

// Kinds (6 and 11 are not used).
constexpr int kDrawText = 1;
constexpr int kDrawIcon = 2;
constexpr int kDrawBmp = 3;
constexpr int kDrawBkBmp = 4;
constexpr int kDrawGbk = 5;
constexpr int kDrawNumber = 7;
constexpr int kFillRgn = 8;
constexpr int kStickLine = 9;
constexpr int kDrawKLine = 10;
constexpr int kPartLine = 12;

// Alignment word: ALIGN in the low half, VALIGN in the high half.
constexpr DWORD kDefaultAlignment = 1 | (1u << 16);
constexpr COLORREF kNoDrawColor = 0xFFFFFFFF;
constexpr int kDrawTextSize = 260;
constexpr int kDrawArgSlots = 4;

class CZtIndexDraw {
 public:
  CZtIndexDraw() = default;
  ~CZtIndexDraw();
  CZtIndexDraw(const CZtIndexDraw&) = delete;
  CZtIndexDraw& operator=(const CZtIndexDraw&) = delete;

  // Whether the kind keeps a bar mask, and how many value arrays it keeps.
  static bool KeepsMask(int kind);
  static int ValueArrayCount(int kind);

  // The mask and value arrays the kind keeps, for `bars` bars in blocks of
  // `capacity` bars; bars 0 .. keep - 1 carried into a new block. False when
  // memory runs out.
  bool SizeArrays(DWORD bars, DWORD capacity, DWORD keep);
  // Fills the mask and value arrays for bars first .. first + count - 1. The
  // condition holds where it is neither 0 nor NaN.
  void Compute(CZtIndex* indicator, const BARDATA* bars, DWORD first, DWORD count, DWORD priceDivisor);

  bool MaskBit(DWORD bar) const;
  double ValueAt(int array, DWORD bar) const;
  const BYTE* Mask() const { return mask_; }
  const double* ValueArray(int array) const { return values_[array]; }

  void BindReferences(HWND window, int agentKind, DWORD period);
  bool RefersToInstrument(const STKPTR& instrument) const;

  // One background drawing (DRAWBKBMP, DRAWGBK) over the pane.
  void PaintBackground(HDC dc, const IndexPaneView& view, CZtIndex* indicator, DWORD priceDivisor);
  // This drawing at one visible chart bar; the previous chart and indicator
  // bars are -1 when there are none.
  void PaintAtBar(EDibBitmap* surface, const PaneMapping& map, int chartBar, int previousChartBar, int indicatorBar,
                  int previousIndicatorBar);

  int kind = 0;
  DWORD flags = 0;
  std::unique_ptr<CZtIndexExpression> condition;
  std::unique_ptr<CZtIndexExpression> args[kDrawArgSlots];
  DWORD alignment = kDefaultAlignment;
  COLORREF color = kNoDrawColor;
  BYTE pointStyle = 0;
  int lineThick = 1;
  // DRAWTEXT text or picture name; DRAWICON keeps its number in the first
  // four bytes.
  char text[kDrawTextSize] = {};
  // The picture of DRAWBMP, DRAWBKBMP and DRAWICON, loaded on first paint.
  HBITMAP picture = nullptr;

 private:
  // One pass of `expression` over the bars, under its own calculation id,
  // into array `slot` (the mask when slot is -1); only at masked bars when
  // `maskedOnly`.
  void ComputePass(CZtIndexExpression* expression, int slot, bool maskedOnly, CZtIndex* indicator,
                   const BARDATA* bars, DWORD first, DWORD count, DWORD priceDivisor);

  BYTE* mask_ = nullptr;
  DWORD maskBytes_ = 0;
  double* values_[kDrawArgSlots] = {};
  DWORD valueCapacity_ = 0;
};
