/*
 * Copies a Qt image into the tests' own picture type as 32-bit ARGB pixels; a null image gives a
 * default-made picture.
 */
#include "platform/testing/pictures/qt_image.h"

#include <cstring>

namespace platform::testing {

WindowImage ToWindowImage(const QImage& source) {
  WindowImage out;
  if (source.isNull()) return out;
  QImage image = source.convertToFormat(QImage::Format_ARGB32);
  out.width = image.width();
  out.height = image.height();
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  // Row by row, since Qt may pad its scan lines while the target has no gaps.
  for (int y = 0; y < out.height; ++y)
    std::memcpy(&out.pixels[static_cast<size_t>(y) * out.width], image.constScanLine(y),
                static_cast<size_t>(out.width) * sizeof(uint32_t));
  return out;
}

}  // namespace platform::testing
