/*
 * Hands painting to the OnPaint handler; without one, nothing is drawn.
 */
#include "platform/vcl/controls/paint_box.h"

namespace {

constexpr int kDefaultSize = 105;

}  // namespace

TPaintBox::TPaintBox(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, kDefaultSize, kDefaultSize); }

void TPaintBox::Paint() {
  if (OnPaint) OnPaint(this);
}
