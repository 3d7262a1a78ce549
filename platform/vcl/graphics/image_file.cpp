/*
 * Decodes a picture file with QImage and copies it row by row into a 32-bit bitmap, leaving the
 * bitmap untouched when decoding fails or a side is too long.
 */
#include "platform/vcl/graphics/image_file.h"

#include <QImage>
#include <cstring>

#include "platform/win/files/paths.h"

namespace platform::vcl {
namespace {

constexpr int kMaxSide = 16384;

}  // namespace

bool ReadImageFile(const AnsiString& fileName, TBitmap* into) {
  QImage image(QString::fromStdString(HostPath(fileName.c_str())));
  if (image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide) return false;
  image = image.convertToFormat(QImage::Format_ARGB32);
  into->SetPixelFormat(pf32bit);
  into->SetSize(image.width(), image.height());
  // The size is read back because the copy below relies on rows of full width.
  if (into->Width() != image.width() || into->Height() != image.height()) return false;
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(into->ScanLine(y), image.constScanLine(y), static_cast<size_t>(image.width()) * 4);
  return true;
}

}  // namespace platform::vcl
