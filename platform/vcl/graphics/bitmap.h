// TBitmap: a picture in memory with a canvas to draw on. The pixels are a
// top-down DIB section, so ScanLine(y) is row y from the top; rows are padded
// to 4 bytes.
#pragma once

#include <memory>

#include "platform/vcl/graphics/graphic.h"

enum TPixelFormat { pfDevice, pf24bit, pf32bit };

class TBitmap : public TGraphic {
 public:
  TBitmap();
  ~TBitmap() override;
  void Assign(TPersistent* source) override;

  bool Empty() const override { return width_ == 0 || height_ == 0; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  // New pixels are white; the old ones keep their place.
  void SetWidth(int width) { SetSize(width, height_); }
  void SetHeight(int height) { SetSize(width_, height); }
  void SetSize(int width, int height);
  TPixelFormat PixelFormat() const { return pixelFormat_; }
  void SetPixelFormat(TPixelFormat format);
  // Black and white. Turning it on makes every pixel that is not white black;
  // what is drawn on the bitmap later is made black and white the same way
  // when the bitmap is drawn elsewhere or saved.
  bool Monochrome() const { return monochrome_; }
  void SetMonochrome(bool monochrome);

  // .bmp files.
  bool LoadFromFile(const AnsiString& fileName) override;
  [[nodiscard]] bool SaveToFile(const AnsiString& fileName) override;
  void Draw(TCanvas* canvas, const TRect& r) override;

  TCanvas* Canvas();
  HBITMAP Handle() const { return bitmap_; }
  // Row y (0 = top), or null outside the bitmap.
  void* ScanLine(int y);
  int BytesPerLine() const;
  // The colour Transparent leaves out: the bottom-left pixel.
  TColor TransparentColor();

 private:
  class BitmapCanvas;
  void Recreate(int width, int height, TPixelFormat format);
  void MakeBlackAndWhite();
  int width_ = 0;
  int height_ = 0;
  TPixelFormat pixelFormat_ = pfDevice;
  bool monochrome_ = false;
  HBITMAP bitmap_ = nullptr;
  BYTE* bits_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ original_ = nullptr;  // the bitmap our DC came with
  std::unique_ptr<TCanvas> canvas_;
};
