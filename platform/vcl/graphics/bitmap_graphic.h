// TBitmapGraphic: a graphic decoded into a bitmap when it loads (JPEG
// pictures, icons). Its size is the bitmap's, and it draws as the bitmap does.
#pragma once

#include "platform/vcl/graphics/bitmap.h"

class TBitmapGraphic : public TGraphic {
 public:
  bool Empty() const override { return bitmap_.Empty(); }
  int Width() const override { return bitmap_.Width(); }
  int Height() const override { return bitmap_.Height(); }
  void Draw(TCanvas* canvas, const TRect& r) override {
    bitmap_.SetTransparent(Transparent());
    bitmap_.Draw(canvas, r);
  }

 protected:
  TBitmap bitmap_;
};
