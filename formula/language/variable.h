// CZtIndexVariable: one output or hidden intermediate of a formula (one
// statement), with its attributes and its per-bar values.
#pragma once

#include <memory>

#include "formula/language/expression.h"

class CZtIndex;

// Flags.
constexpr DWORD kVarShown = 0x1;
constexpr DWORD kVarColorGiven = 0x2;
constexpr DWORD kVarSchemeColor = 0x4;
constexpr DWORD kNeedsWholeSeries = 0x400;

// Draw styles.
constexpr BYTE kStyleLine = 0;
constexpr BYTE kStyleColorStick = 1;
constexpr BYTE kStyleVolStick = 2;
constexpr BYTE kStyleCircleDot = 3;
constexpr BYTE kStyleKStick = 4;
constexpr BYTE kStyleBarStick = 5;
constexpr BYTE kStyleTowerStick = 6;
constexpr BYTE kStylePointFigure = 7;
constexpr BYTE kStyleStick = 8;
constexpr BYTE kStylePointDot = 9;
constexpr BYTE kStyleCrossDot = 10;
constexpr BYTE kStyleSslInternal = 11;

constexpr int kDefaultPrecision = 4;
constexpr int kMaxPrecision = 6;
constexpr int kMaxLineThick = 7;

// One bar of a TOWERSTICK output; prices in price units.
struct TOWERREC {
  int32_t state;
  int32_t upTop;
  int32_t upBottom;
  int32_t downLow;
  int32_t downHigh;
};
static_assert(sizeof(TOWERREC) == 20);

constexpr int kPointFigureRecordSize = 16;

// Styles 4-7 and every code from 12 up hold records, not doubles.
bool IsRecordStyle(BYTE style);
// Bytes of one element of an output's value array.
int ValueElementSize(BYTE style);

class CZtIndexVariable {
 public:
  static constexpr int kNameSize = 16;

  CZtIndexVariable();
  ~CZtIndexVariable();
  CZtIndexVariable(const CZtIndexVariable&) = delete;
  CZtIndexVariable& operator=(const CZtIndexVariable&) = delete;

  // Flags, style and colour 0, thickness 1, name empty, expression deleted,
  // values freed; the precision stays.
  void Clear();
  // The name field zeroed, then at most 15 bytes copied.
  void SetName(const char* text, int length);

  // 0 for record-holding styles and bars outside the array.
  double GetValue(DWORD bar) const {
    return values_ && !IsRecordStyle(drawStyle) && bar < valueCapacity_ ? static_cast<const double*>(values_)[bar] : 0;
  }
  // Ignored for record-holding styles and bars outside the array.
  void SetValue(DWORD bar, double value);

  // Fills the values of bars first .. first + count - 1; the array must hold
  // first + count elements. Bar-record styles copy the bars, towers follow
  // the tower rules, POINTFIGURE computes nothing, every other style
  // evaluates the expression bar by bar in ascending order under one
  // calculation id.
  void Compute(CZtIndex* indicator, const BARDATA* bars, DWORD first, DWORD count, DWORD priceDivisor);

  // The value array: at least `bars` elements of this output's element size.
  // A larger array is kept; a new one is zero-filled except that bars
  // 0 .. keep - 1 are carried over. False when memory runs out.
  bool SizeValues(DWORD bars, DWORD capacity, DWORD keep);
  const void* Values() const { return values_; }
  DWORD ValueCapacity() const { return valueCapacity_; }

  void BindReferences(HWND window, int agentKind, DWORD period);
  bool RefersToInstrument(const STKPTR& instrument) const;

  char name[kNameSize] = {};
  DWORD flags = 0;
  int precision = kDefaultPrecision;
  BYTE drawStyle = kStyleLine;
  COLORREF color = 0;
  int lineThick = 1;
  std::unique_ptr<CZtIndexExpression> expression;

 private:
  void ComputeTowers(const BARDATA* bars, DWORD first, DWORD count);

  void* values_ = nullptr;
  DWORD valueCapacity_ = 0;  // elements
};
