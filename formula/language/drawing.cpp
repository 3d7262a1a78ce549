/*
 * Holds what one drawing statement computes per bar: a bit mask of the bars where its condition
 * holds, and up to four arrays of argument values. SizeArrays must make room first; Compute then
 * fills the mask before the arrays, because some kinds evaluate their arguments only at masked
 * bars. MaskBit and ValueAt read the results back and give false or 0 outside them. The object
 * owns the arrays and the picture.
 */
#include "formula/language/drawing.h"

#include <cmath>
#include <cstring>

#include "foundation/containers/guarded_heap.h"
#include "formula/language/indicator.h"
#include "formula/evaluation/value_array.h"

CZtIndexDraw::~CZtIndexDraw() {
  MemFree(mask_);
  for (double* values : values_) MemFree(values);
  if (picture) DeleteObject(picture);
}

bool CZtIndexDraw::KeepsMask(int kind) {
  switch (kind) {
    case kDrawText:
    case kDrawIcon:
    case kDrawBmp:
    case kDrawNumber:
    case kFillRgn:
    case kStickLine:
    case kPartLine:
      return true;
    default:
      return false;
  }
}

int CZtIndexDraw::ValueArrayCount(int kind) {
  switch (kind) {
    case kDrawText:
    case kDrawIcon:
    case kDrawBmp:
    case kPartLine:
      return 1;
    case kFillRgn:
      return 2;
    case kDrawNumber:
      return 3;
    case kStickLine:
    case kDrawKLine:
      return 4;
    default:
      return 0;
  }
}

bool CZtIndexDraw::SizeArrays(DWORD bars, DWORD capacity, DWORD keep) {
  if (KeepsMask(kind)) {
    void* block = mask_;
    // One bit per bar, rounded up: 9 bars need 2 bytes.
    if (!GrowValueBlock(block, 1, (bars + 7) / 8, capacity / 8, (keep + 7) / 8)) return false;
    mask_ = static_cast<BYTE*>(block);
    maskBytes_ = ValueBlockElements(mask_, 1);
  }
  DWORD smallest = 0xFFFFFFFFu;
  for (int i = 0; i < ValueArrayCount(kind); ++i) {
    void* block = values_[i];
    if (!GrowValueBlock(block, sizeof(double), bars, capacity, keep)) return false;
    // Stored at once, so that the destructor still frees this block if a later one fails.
    values_[i] = static_cast<double*>(block);
    const DWORD elements = ValueBlockElements(block, sizeof(double));
    if (elements < smallest) smallest = elements;
  }
  // The shortest array sets the limit, so one capacity serves the bounds checks of all slots.
  valueCapacity_ = ValueArrayCount(kind) > 0 ? smallest : 0;
  return true;
}

bool CZtIndexDraw::MaskBit(DWORD bar) const {
  return mask_ && bar / 8 < maskBytes_ && (mask_[bar / 8] >> (bar % 8) & 1) != 0;
}

double CZtIndexDraw::ValueAt(int array, DWORD bar) const {
  if (array < 0 || array >= kDrawArgSlots || !values_[array] || bar >= valueCapacity_) return 0;
  return values_[array][bar];
}

void CZtIndexDraw::ComputePass(CZtIndexExpression* expression, int slot, bool maskedOnly, CZtIndex* indicator,
                               const BARDATA* bars, DWORD first, DWORD count, DWORD priceDivisor) {
  if (!expression) return;
  // A range that does not fit writes nothing at all, rather than part of it.
  if (slot < 0 ? !mask_ || (first + count + 7) / 8 > maskBytes_ : !values_[slot] || first + count > valueCapacity_) {
    return;
  }
  CALCCTX ctx = indicator->PassContext(bars, first, count, priceDivisor);
  // A column evaluation covers the whole range, so it suits neither the mask, which needs bits,
  // nor a masked pass. When it returns false, the loop below computes bar by bar.
  if (slot >= 0 && !maskedOnly && expression->EvaluateColumns(ctx, count, values_[slot] + first)) return;
  for (DWORD i = first; i < first + count; ++i) {
    // Skipped bars keep whatever the array held, so after a masked pass a value counts only where
    // the mask bit is set.
    if (maskedOnly && !MaskBit(i)) continue;
    ctx.current = i;
    const double value = expression->Evaluate(ctx);
    if (slot >= 0) {
      values_[slot][i] = value;
    } else if (value != 0 && !std::isnan(value)) {
      // NaN compares unequal to 0, hence its own test above. Bar 10 sets bit 2 of byte 1.
      mask_[i / 8] = static_cast<BYTE>(mask_[i / 8] | 1u << (i % 8));
    } else {
      mask_[i / 8] = static_cast<BYTE>(mask_[i / 8] & ~(1u << (i % 8)));
    }
  }
}

void CZtIndexDraw::Compute(CZtIndex* indicator, const BARDATA* bars, DWORD first, DWORD count, DWORD priceDivisor) {
  if (count == 0 || kind == kDrawBkBmp || kind == kDrawGbk) return;
  if (KeepsMask(kind)) {
    // The mask must be complete before the loop below, whose masked passes read it.
    ComputePass(condition.get(), -1, false, indicator, bars, first, count, priceDivisor);
    if (!mask_) return;
  }
  // FILLRGN, DRAWKLINE and PARTLINE take their values at every bar.
  const bool maskedOnly = kind != kFillRgn && kind != kDrawKLine && kind != kPartLine;
  for (int i = 0; i < ValueArrayCount(kind); ++i) {
    ComputePass(args[i].get(), i, maskedOnly, indicator, bars, first, count, priceDivisor);
  }
}

void CZtIndexDraw::BindReferences(HWND window, int agentKind, DWORD period) {
  for (int i = kDrawArgSlots - 1; i >= 0; --i) {
    if (args[i]) args[i]->BindReferences(window, agentKind, period);
  }
  if (condition) condition->BindReferences(window, agentKind, period);
}

bool CZtIndexDraw::RefersToInstrument(const STKPTR& instrument) const {
  if (condition && condition->RefersToInstrument(instrument)) return true;
  for (const auto& arg : args) {
    if (arg && arg->RefersToInstrument(instrument)) return true;
  }
  return false;
}
