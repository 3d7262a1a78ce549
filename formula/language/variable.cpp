/*
 * Keeps one formula output's per-bar values in a single untyped block whose element type follows
 * from the draw style, and fills a range of them. SizeValues has to run for the current style
 * before Compute, because the capacity is counted in elements of the style in force at that time;
 * Compute does nothing if the range does not fit. Depending on the style it then copies bars,
 * derives tower records that each build on the one before, or evaluates the expression, first over
 * the whole range and otherwise bar by bar.
 */
#include "formula/language/variable.h"

#include <cstring>

#include "foundation/containers/guarded_heap.h"
#include "formula/language/indicator.h"
#include "formula/evaluation/value_array.h"

bool IsRecordStyle(BYTE style) { return (style >= kStyleKStick && style <= kStylePointFigure) || style >= 12; }

int ValueElementSize(BYTE style) {
  switch (style) {
    case kStyleKStick:
    case kStyleBarStick:
      return sizeof(BARDATA);
    case kStyleTowerStick:
      return sizeof(TOWERREC);
    case kStylePointFigure:
      return kPointFigureRecordSize;
    // Style codes from 12 up land here too, so their elements are sized like doubles although
    // GetValue and SetValue refuse them.
    default:
      return sizeof(double);
  }
}

CZtIndexVariable::CZtIndexVariable() = default;

CZtIndexVariable::~CZtIndexVariable() { Clear(); }

void CZtIndexVariable::Clear() {
  flags = 0;
  drawStyle = kStyleLine;
  color = 0;
  lineThick = 1;
  name[0] = 0;
  expression.reset();
  MemFree(values_);
  // Pointer and capacity are reset together, so the destructor's Clear after an explicit one does
  // not free the block twice and GetValue sees no array.
  values_ = nullptr;
  valueCapacity_ = 0;
}

void CZtIndexVariable::SetName(const char* text, int length) {
  std::memset(name, 0, sizeof name);
  if (length > kNameSize - 1) length = kNameSize - 1;
  if (length > 0) std::memcpy(name, text, static_cast<size_t>(length));
}

void CZtIndexVariable::SetValue(DWORD bar, double value) {
  if (values_ && !IsRecordStyle(drawStyle) && bar < valueCapacity_) static_cast<double*>(values_)[bar] = value;
}

bool CZtIndexVariable::SizeValues(DWORD bars, DWORD capacity, DWORD keep) {
  const DWORD size = static_cast<DWORD>(ValueElementSize(drawStyle));
  if (!GrowValueBlock(values_, size, bars, capacity, keep)) return false;
  // The capacity is read back from the block and not taken from the request, since a block that
  // was already larger is kept.
  valueCapacity_ = ValueBlockElements(values_, size);
  return true;
}

void CZtIndexVariable::Compute(CZtIndex* indicator, const BARDATA* bars, DWORD first, DWORD count,
                               DWORD priceDivisor) {
  if (count == 0 || !values_ || first + count > valueCapacity_) return;
  switch (drawStyle) {
    case kStyleKStick:
    case kStyleBarStick:
      std::memcpy(static_cast<BARDATA*>(values_) + first, bars + first, sizeof(BARDATA) * count);
      return;
    case kStyleTowerStick:
      ComputeTowers(bars, first, count);
      return;
    case kStylePointFigure:
      return;
    default:
      break;
  }
  if (IsRecordStyle(drawStyle)) return;
  double* values = static_cast<double*>(values_);
  if (!expression) {
    std::memset(values + first, 0, sizeof(double) * count);
    return;
  }
  CALCCTX ctx = indicator->PassContext(bars, first, count, priceDivisor);
  // The whole range is tried in one call first. If that is refused, anything it may have written
  // is wiped below before the bars are evaluated singly.
  if (expression->EvaluateColumns(ctx, count, values + first)) return;
  // The expression may read its own output: bars this pass has not reached
  // read 0, not what the previous calculation left, so every calculation of
  // the same bars gives the same values.
  std::memset(values + first, 0, sizeof(double) * count);
  // Each result is stored before the next bar is evaluated, so an expression that reads its own
  // output finds the earlier bars finished.
  for (DWORD i = first; i < first + count; ++i) {
    ctx.current = i;
    values[i] = expression->Evaluate(ctx);
  }
}

// Bar 0 takes the first-bar rule and bar 1 the second-bar rule; every other
// bar continues from the record before it, so a range starting later gives
// the records a whole-series pass gives.
void CZtIndexVariable::ComputeTowers(const BARDATA* bars, DWORD first, DWORD count) {
  TOWERREC* towers = static_cast<TOWERREC*>(values_);
  for (DWORD i = first; i < first + count; ++i) {
    TOWERREC& r = towers[i];
    const DWORD c = bars[i].close;
    // A record gets just the fields its state needs; the rest keep what the block held, so readers
    // must go by the state. States 1, 2 and 6 set the up pair and states 3, 4 and 5 the down pair,
    // which is what the following bar compares against.
    if (i == 0) {
      const DWORD o = bars[i].open;
      if (c > o) {
        r.state = 1;
        r.upTop = static_cast<int32_t>(c);
        r.upBottom = static_cast<int32_t>(o);
      } else if (c < o) {
        r.state = 4;
        r.downLow = static_cast<int32_t>(c);
        r.downHigh = static_cast<int32_t>(o);
      } else {
        r = {0, static_cast<int32_t>(c), static_cast<int32_t>(o), static_cast<int32_t>(c), static_cast<int32_t>(o)};
      }
      continue;
    }
    const TOWERREC p = towers[i - 1];
    // State 0, an unchanged first bar, can occur at bar 0 alone. Bar 1 treats it as rising, and
    // later bars do not meet it.
    const bool rising = i == 1 ? (p.state == 0 || p.state == 1)
                               : (p.state == 1 || p.state == 2 || p.state == 6);
    const bool falling = i == 1 ? !rising : (p.state >= 3 && p.state <= 5);
    const auto u = [](int32_t v) { return static_cast<DWORD>(v); };
    const auto s = [](DWORD v) { return static_cast<int32_t>(v); };
    if (rising) {
      if (c > u(p.upTop)) {
        r.state = 1;
        r.upTop = s(c);
        r.upBottom = p.upTop;
      } else if (c < u(p.upBottom)) {
        r.state = 3;
        r.upTop = p.upTop;
        r.upBottom = p.upBottom;
        r.downLow = s(c);
        r.downHigh = p.upBottom;
      } else {
        r.state = 2;
        r.upTop = p.upTop;
        // The lower edge moves up to the close, so the turning point tightens: with 12 over 10, a
        // close of 11 leaves 12 over 11, and a following close of 10 turns to state 3.
        r.upBottom = s(c);
      }
    } else if (falling) {
      if (c < u(p.downLow)) {
        r.state = 4;
        r.downLow = s(c);
        r.downHigh = p.downLow;
      } else if (c > u(p.downHigh)) {
        r.state = 6;
        r.downLow = p.downHigh;
        r.downHigh = p.downLow;
        r.upTop = s(c);
        r.upBottom = p.downHigh;
      } else {
        r.state = 5;
        r.downLow = p.downLow;
        r.downHigh = s(c);
      }
    }
  }
}

void CZtIndexVariable::BindReferences(HWND window, int agentKind, DWORD period) {
  if (expression) expression->BindReferences(window, agentKind, period);
}

bool CZtIndexVariable::RefersToInstrument(const STKPTR& instrument) const {
  return expression && expression->RefersToInstrument(instrument);
}
