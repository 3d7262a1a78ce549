// TJPEGImage: a JPEG picture, decoded into a bitmap when loaded. A damaged or
// truncated file fails to load and leaves the image as it was.
#pragma once

#include "platform/vcl/bitmap.h"

class TJPEGImage : public TGraphic {
 public:
  void Assign(TPersistent* source) override;
  bool Empty() const override { return bitmap_.Empty(); }
  int Width() const override { return bitmap_.Width(); }
  int Height() const override { return bitmap_.Height(); }
  bool LoadFromFile(const AnsiString& fileName) override;
  bool SaveToFile(const AnsiString& fileName) override;
  void Draw(TCanvas* canvas, const TRect& r) override;

  // Decodes JPEG bytes.
  bool LoadFromBytes(const BYTE* data, size_t size);
  // 1..100, used when saving.
  int CompressionQuality = 90;
  TBitmap* Bitmap() { return &bitmap_; }

 private:
  TBitmap bitmap_;
};
