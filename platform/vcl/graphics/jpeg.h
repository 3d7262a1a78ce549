// TJPEGImage: a JPEG picture, decoded into a bitmap when loaded. A damaged or
// truncated file fails to load and leaves the image as it was.
#pragma once

#include "platform/vcl/graphics/bitmap_graphic.h"

class TJPEGImage : public TBitmapGraphic {
 public:
  void Assign(TPersistent* source) override;
  bool LoadFromFile(const AnsiString& fileName) override;
  [[nodiscard]] bool SaveToFile(const AnsiString& fileName) override;

  // Decodes JPEG bytes.
  bool LoadFromBytes(const BYTE* data, size_t size);
  // 1..100, used when saving.
  int CompressionQuality = 90;
  TBitmap* Bitmap() { return &bitmap_; }
};
