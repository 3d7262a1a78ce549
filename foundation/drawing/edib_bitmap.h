// EDibBitmap: a 24-bit bottom-up DIB section selected into its own memory DC,
// so that GDI output through GetDC() and direct writes to the pixel bytes land
// in the same picture.
#pragma once

#include "platform/win/winapi.h"

class EDibBitmap {
 public:
  EDibBitmap() = default;
  ~EDibBitmap();
  EDibBitmap(const EDibBitmap&) = delete;
  EDibBitmap& operator=(const EDibBitmap&) = delete;

  // (Re)creates the bitmap at width x height (each at least 1), compatible with
  // `dc`; nothing when the size is unchanged. The old bitmap is deleted first,
  // so after a failure there is no bitmap (GetBitmap() null) and false.
  bool Create(HDC dc, int width, int height);

  HBITMAP GetBitmap() const { return bitmap_; }
  // The memory DC the bitmap is selected into; null before the first Create.
  HDC GetDC() const { return dc_; }
  BYTE* GetBits() const { return bits_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  // Bytes per row, a multiple of 4.
  int GetStride() const { return stride_; }
  // height x stride.
  int GetImageSize() const { return imageSize_; }

  // Byte offset of pixel (x, y), counted from the top row, or -1 when there
  // is no bitmap or the pixel lies outside the picture. Bytes are blue, green, red.
  int PixelOffset(int x, int y) const;

  // Deletes the bitmap (GetBitmap() null); the memory DC stays for the next Create.
  void Release();

  static constexpr int kBitsPerPixel = 24;
  static constexpr int kBytesPerPixel = 3;

 private:

  HBITMAP bitmap_ = nullptr;
  BYTE* bits_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
  int imageSize_ = 0;
  HDC dc_ = nullptr;
  HGDIOBJ originalBitmap_ = nullptr;
};

// The pixel's channels; 0, 0, 0 when there is no bitmap or (x, y) lies outside.
void GetDibPixel(const EDibBitmap* bitmap, int x, int y, BYTE& red, BYTE& green, BYTE& blue);
// Writes the pixel; nothing when there is no bitmap or (x, y) lies outside.
void SetDibPixel(EDibBitmap* bitmap, int x, int y, COLORREF color);
