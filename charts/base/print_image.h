// How a chart window goes onto a printed page: turned or not, the scale and
// the printed size, and the window's pixels classified black and white.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/drawing/window_pixels.h"
#include "foundation/windows/bitmap_info.h"

#include "platform/win/winapi.h"

struct PrintPlacement {
  int marginX;
  int marginY;
  bool rotated;
  int width;   // printed image
  int height;
};

// A window W x H on a page PW x PH with margins of a twentieth: turned by 90
// degrees when the printable area and the window differ in orientation (a
// square on either side is never turned), scaled to fit.
PrintPlacement PlacePrint(int pageWidth, int pageHeight, int windowWidth, int windowHeight);

// The window's pixels (0x00RRGGBB, row after row, W x H) as black and white
// (1 black), turned when asked: pixel (x, y) goes to (H - 1 - y, x) of an
// H x W image. A pixel is white when its colour is one of `whites`.
std::vector<uint8_t> ClassifyForPrint(const std::vector<uint32_t>& pixels, int width, int height, bool rotated,
                                      const std::vector<COLORREF>& whites);
