/*
 * Works out where a window's picture goes on a page and reduces its pixels to black and white. The
 * rotated flag from PlacePrint has to be passed on to ClassifyForPrint, so that the image is
 * turned to match the printed size.
 */
#include "charts/base/print_image.h"

#include <algorithm>

PrintPlacement PlacePrint(int pageWidth, int pageHeight, int windowWidth, int windowHeight) {
  PrintPlacement p{};
  p.marginX = pageWidth / 20;
  p.marginY = pageHeight / 20;
  const int w = pageWidth - 2 * p.marginX;
  const int h = pageHeight - 2 * p.marginY;
  const int W = std::max(windowWidth, 1);
  const int H = std::max(windowHeight, 1);
  p.rotated = w != h && W != H && (h < w) != (H < W);
  // On a 2000 x 3000 page the printable area is 1800 x 2700. An 800 x 500 window is turned, s is
  // min(3.375, 3.6), and the image becomes 1686 wide and 2699 high.
  const float s = p.rotated ? std::min(static_cast<float>(h) / W, static_cast<float>(w) / H)
                            : std::min(static_cast<float>(w) / W, static_cast<float>(h) / H);
  const int along = static_cast<int>(W * s) - 1;
  const int across = static_cast<int>(H * s) - 1;
  p.width = p.rotated ? across : along;
  p.height = p.rotated ? along : across;
  return p;
}

std::vector<uint8_t> ClassifyForPrint(const std::vector<uint32_t>& pixels, int width, int height, bool rotated,
                                      const std::vector<COLORREF>& whites) {
  std::vector<uint8_t> out(static_cast<size_t>(width) * height, 0);
  // Too few pixels give an all-white image instead of a read past the end.
  if (pixels.size() < out.size()) return out;
  const int outWidth = rotated ? height : width;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t rgb = pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF;
      // COLORREF keeps red in the low byte, so 0xFF0000 has to become 0x0000FF before it is
      // compared.
      const COLORREF colour = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
      const bool white = std::find(whites.begin(), whites.end(), colour) != whites.end();
      const int ox = rotated ? height - 1 - y : x;
      const int oy = rotated ? x : y;
      out[static_cast<size_t>(oy) * outWidth + ox] = white ? 0 : 1;
    }
  }
  return out;
}
