/*
 * Manages a 24-bit DIB section that stays selected in a memory DC, and reads and writes its
 * pixels. Create drops the old bitmap through Release before making another, while the DC is made
 * once and reused. Both pixel functions go through PixelOffset, whose -1 stops them from touching
 * memory outside the picture.
 */
#include "foundation/drawing/edib_bitmap.h"

EDibBitmap::~EDibBitmap() {
  // Must precede DeleteDC, because Release still selects the original bitmap back into the DC.
  Release();
  if (dc_) DeleteDC(dc_);
}

void EDibBitmap::Release() {
  if (!bitmap_) return;
  // GDI does not delete a bitmap that is selected into a DC, so the original goes back first.
  SelectObject(dc_, originalBitmap_);
  DeleteObject(bitmap_);
  bitmap_ = nullptr;
  bits_ = nullptr;
  width_ = height_ = stride_ = imageSize_ = 0;
}

bool EDibBitmap::Create(HDC dc, int width, int height) {
  if (width <= 0) width = 1;
  if (height <= 0) height = 1;
  if (bitmap_ && width == width_ && height == height_) return true;
  Release();

  if (!dc_) {
    dc_ = CreateCompatibleDC(dc);
    if (!dc_) return false;
  }
  // Rows are padded to 32 bits: width 10 is 240 bits, rounded up to 8 units of 4 bytes, so 32
  // bytes with 2 of padding.
  const int64_t stride = (int64_t{width} * kBitsPerPixel + 31) / 32 * 4;
  // Sizes and offsets are kept as int, so the product is checked in 64 bits before it is narrowed.
  if (stride * height > INT32_MAX) return false;

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // positive: rows bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = kBitsPerPixel;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    return false;
  }
  originalBitmap_ = SelectObject(dc_, bitmap);
  bitmap_ = bitmap;
  bits_ = static_cast<BYTE*>(bits);
  width_ = width;
  height_ = height;
  stride_ = static_cast<int>(stride);
  imageSize_ = static_cast<int>(stride * height);
  return true;
}

int EDibBitmap::PixelOffset(int x, int y) const {
  if (!bitmap_ || x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
  // Row 0 is the top but is stored last: with height 6 and stride 32, pixel (0, 0) is at 5 * 32 =
  // 160 and (0, 5) at 0.
  return x * kBytesPerPixel + (height_ - y - 1) * stride_;
}

void GetDibPixel(const EDibBitmap* bitmap, int x, int y, BYTE& red, BYTE& green, BYTE& blue) {
  const int offset = bitmap ? bitmap->PixelOffset(x, y) : -1;
  if (offset < 0) {
    red = green = blue = 0;
    return;
  }
  const BYTE* p = bitmap->GetBits() + offset;
  blue = p[0];
  green = p[1];
  red = p[2];
}

void SetDibPixel(EDibBitmap* bitmap, int x, int y, COLORREF color) {
  const int offset = bitmap ? bitmap->PixelOffset(x, y) : -1;
  if (offset < 0) return;
  BYTE* p = bitmap->GetBits() + offset;
  p[0] = GetBValue(color);
  p[1] = GetGValue(color);
  p[2] = GetRValue(color);
}
