// A memory DC of a given size, filled with one colour, for drawing faces on
// in tests (header only: every .cpp here is a test program of its own).
#pragma once

#include <memory>

#include "platform/testing/pictures/memory_dc.h"
#include "platform/win/winapi.h"

class FaceCanvas {
 public:
  FaceCanvas(int width, int height, COLORREF fill = RGB(255, 255, 255))
      : dc_(std::make_unique<platform::testing::MemoryDC>()), width_(width), height_(height) {
    dc_->Adopt(CreateCompatibleBitmap(dc_->dc(), width, height));
    RECT all{0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(fill);
    FillRect(dc_->dc(), &all, brush);
    DeleteObject(brush);
  }
  HDC dc() const { return dc_->dc(); }
  COLORREF At(int x, int y) const { return GetPixel(dc_->dc(), x, y); }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  std::unique_ptr<platform::testing::MemoryDC> dc_;
  int width_, height_;
};

// A brush that deletes itself.
class SolidBrush {
 public:
  explicit SolidBrush(COLORREF c) : brush_(CreateSolidBrush(c)) {}
  ~SolidBrush() { DeleteObject(brush_); }
  SolidBrush(const SolidBrush&) = delete;
  SolidBrush& operator=(const SolidBrush&) = delete;
  operator HBRUSH() const { return brush_; }

 private:
  HBRUSH brush_;
};
