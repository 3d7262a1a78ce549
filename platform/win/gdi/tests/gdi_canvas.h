// A memory DC over a white bitmap for GDI tests, with pixel snapshots.
#pragma once

#include <vector>

#include "platform/testing/pictures/memory_dc.h"
#include "platform/win/winapi.h"

class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height) {
    memory_.Adopt(CreateCompatibleBitmap(memory_.dc(), width, height));
    RECT all{0, 0, width, height};
    FillRect(memory_.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return memory_.dc(); }

  std::vector<COLORREF> Pixels() const {
    std::vector<COLORREF> pixels;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) pixels.push_back(GetPixel(dc(), x, y));
    return pixels;
  }
  // The pixels that are not white, as (x, y) points.
  std::vector<std::pair<int, int>> Inked() const {
    std::vector<std::pair<int, int>> inked;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (GetPixel(dc(), x, y) != RGB(255, 255, 255)) inked.emplace_back(x, y);
    return inked;
  }

 private:
  int width_, height_;
  platform::testing::MemoryDC memory_;
};
