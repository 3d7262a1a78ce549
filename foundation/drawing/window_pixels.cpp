/*
 * Has a window paint itself into an off-screen bitmap and returns a copy of the pixels.
 */
#include "foundation/drawing/window_pixels.h"

#include "foundation/windows/bitmap_info.h"
#include "platform/win/window/print_window.h"

std::vector<uint32_t> CaptureWindowAsDrawn(HWND window, int width, int height) {
  std::vector<uint32_t> pixels;
  if (width <= 0 || height <= 0) return pixels;
  BITMAPINFO info = TopDownBitmapInfo(width, height);
  void* bits = nullptr;
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = memory ? CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  if (bitmap && bits) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    if (PrintWindow(window, memory, 0)) {
      const auto* p = static_cast<const uint32_t*>(bits);
      // The bits belong to the bitmap, so they are copied out before it is deleted. Widening the
      // width first keeps the product from overflowing int.
      pixels.assign(p, p + static_cast<size_t>(width) * height);
    }
    // The bitmap must be out of the DC before DeleteObject can free it.
    SelectObject(memory, old);
  }
  if (bitmap) DeleteObject(bitmap);
  if (memory) DeleteDC(memory);
  return pixels;
}
