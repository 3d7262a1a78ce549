/*
 * Shows a picture inside a control. Changes in the picture arrive through its OnChange handler,
 * which refits the bounds when auto-sizing is on and then asks for a repaint. Paint works out the
 * target rectangle afresh from the flags, with stretching taking precedence over centring.
 */
#include "platform/vcl/graphics/image.h"

#include "platform/vcl/graphics/canvas.h"

namespace {

constexpr int kDefaultSide = 105;

}  // namespace

TImage::TImage(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, kDefaultSide, kDefaultSide);
  picture_.OnChange = [this](TObject*) { PictureChanged(); };
}

void TImage::SetStretch(bool stretch) {
  stretch_ = stretch;
  Invalidate();
}

void TImage::SetCenter(bool center) {
  center_ = center;
  Invalidate();
}

void TImage::SetTransparent(bool transparent) {
  transparent_ = transparent;
  Invalidate();
}

void TImage::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  PictureChanged();
}

void TImage::PictureChanged() {
  if (autoSize_ && picture_.Width() > 0 && picture_.Height() > 0)
    SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
  Invalidate();
}

void TImage::Paint() {
  TGraphic* graphic = picture_.Graphic();
  if (!graphic || graphic->Empty()) return;
  TRect r;
  if (stretch_) {
    r = ClientRect();
  } else if (center_) {
    // A graphic larger than the control gets a negative offset and overhangs evenly: width 100
    // against 140 gives (100 - 140) / 2 = -20.
    r = Bounds((Width() - graphic->Width()) / 2, (Height() - graphic->Height()) / 2, graphic->Width(),
               graphic->Height());
  } else {
    r = Bounds(0, 0, graphic->Width(), graphic->Height());
  }
  graphic->SetTransparent(transparent_);
  Canvas()->StretchDraw(r, graphic);
}
