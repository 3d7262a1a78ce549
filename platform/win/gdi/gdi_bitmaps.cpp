// Bitmaps: compatible bitmaps, DIB sections, reading pixels out, .bmp files.
#include <QImageReader>
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/win/gdi/gdi_object.h"
#include "platform/win/files/paths.h"

namespace gdi = platform::gdi;

namespace platform::gdi {

// Checks a DIB header and describes its pixel memory as a Surface, without copying or owning it;
// *surface is untouched on failure. bits may be null when just the layout is wanted. A positive
// rows caps the height at the rows really supplied, while 0 keeps the header's height.
bool DibSurface(const BITMAPINFO* info, void* bits, int rows, Surface* surface) {
  if (!info || !surface) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biCompression != BI_RGB) return false;
  if (h.biBitCount != 24 && h.biBitCount != 32) return false;
  // Both signs are bounded here, before the negation below, so that -biHeight cannot overflow.
  if (h.biWidth <= 0 || h.biWidth > kLargestDib || h.biHeight == 0 || h.biHeight < -kLargestDib ||
      h.biHeight > kLargestDib)
    return false;
  Surface s;
  s.bits = static_cast<uint8_t*>(bits);
  s.width = h.biWidth;
  s.height = h.biHeight > 0 ? h.biHeight : -h.biHeight;
  if (rows > 0) s.height = std::min(s.height, rows);
  // The depth also fixes the stride: 5 pixels of 24 bits are 120 bits, rounded up to 4 words or 16
  // bytes.
  s.pixelBytes = h.biBitCount / 8;
  // Rows are padded to 4 bytes.
  s.stride = ((static_cast<ptrdiff_t>(s.width) * h.biBitCount + 31) / 32) * 4;
  s.bottomUp = h.biHeight > 0;
  s.alpha = 0;
  *surface = s;
  return true;
}

}  // namespace platform::gdi

namespace {

HBITMAP RegisterBitmap(std::shared_ptr<gdi::Bitmap> bitmap) { return bitmap ? gdi::Register(bitmap) : nullptr; }

// The layout is worked out with null bits first, because the size to allocate comes from it; the
// surface is then pointed at the new storage. The bitmap owns that storage, so the address
// CreateDIBSection hands out depends on the bitmap staying alive.
std::shared_ptr<gdi::Bitmap> NewDibSection(const BITMAPINFO* info) {
  gdi::Surface layout;
  if (!gdi::DibSurface(info, nullptr, 0, &layout)) return nullptr;
  auto bitmap = std::make_shared<gdi::Bitmap>();
  size_t bytes = static_cast<size_t>(layout.stride) * layout.height;
  if (!bitmap->Allocate(bytes, true)) return nullptr;
  layout.bits = bitmap->storage.get();
  bitmap->surface = layout;
  bitmap->dibSection = true;
  bitmap->bitsPixel = layout.pixelBytes * 8;
  return bitmap;
}

// Converts to 32-bit RGB first, so that a scan line can be read as QRgb whatever format the file
// had. A null image or a failed conversion gives null, which RegisterBitmap passes on as a null
// handle.
std::shared_ptr<gdi::Bitmap> FromImage(const QImage& loaded, bool dibSection) {
  QImage image = loaded.convertToFormat(QImage::Format_RGB32);
  if (image.isNull()) return nullptr;
  std::shared_ptr<gdi::Bitmap> bitmap;
  if (dibSection) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = image.width();
    // A positive height makes the section bottom-up.
    info.bmiHeader.biHeight = image.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    bitmap = NewDibSection(&info);
  } else {
    bitmap = gdi::NewBitmap(image.width(), image.height());
  }
  if (!bitmap) return nullptr;
  const gdi::Surface& s = bitmap->surface;
  for (int y = 0; y < s.height; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < s.width; ++x) s.Put(x, y, row[x] & gdi::kRgbMask);
  }
  return bitmap;
}

}  // namespace

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  // A zero size is not an error and yields the default bitmap's handle; a negative size yields
  // null.
  if (width == 0 || height == 0) return gdi::DefaultBitmapHandle();
  if (width < 0 || height < 0) return nullptr;
  return RegisterBitmap(gdi::NewBitmap(width, height));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 24 && bitsPerPixel != 32)) return nullptr;
  auto bitmap = gdi::NewBitmap(width, height);
  if (!bitmap) return nullptr;
  // NewBitmap is not told the depth, so this records what the caller asked for without changing
  // the surface's layout. GetDIBits reads it when it reports the bitmap's format.
  bitmap->bitsPixel = static_cast<int>(bitsPerPixel);
  if (!bits) return RegisterBitmap(bitmap);
  const gdi::Surface& s = bitmap->surface;
  // Rows of the caller's bits are padded to 2 bytes.
  size_t stride = ((static_cast<size_t>(width) * bitsPerPixel + 15) / 16) * 2;
  // For example, 3 pixels of 24 bits fill 9 bytes, so stride is 10.
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(bits) + stride * y;
    for (int x = 0; x < width; ++x) {
      uint32_t pixel;
      if (bitsPerPixel == 1) {
        // The highest bit is the leftmost pixel: x = 10 tests bit 0x20 of byte 1.
        pixel = (row[x / 8] & (0x80 >> (x % 8))) ? gdi::kRgbMask : 0;
      } else {
        const uint8_t* p = row + x * (bitsPerPixel / 8);
        // Bytes are stored blue, green, red, which puts blue in the low byte of the pixel.
        pixel = p[0] | (p[1] << 8) | (p[2] << 16);
      }
      s.Put(x, y, pixel);
    }
  }
  return RegisterBitmap(bitmap);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
  // Cleared before any check, so a failed call leaves the caller a null pointer.
  if (bits) *bits = nullptr;
  if (usage != DIB_RGB_COLORS || section) return nullptr;
  auto bitmap = NewDibSection(info);
  if (!bitmap) return nullptr;
  if (bits) *bits = bitmap->storage.get();
  return RegisterBitmap(bitmap);
}

int GetDIBits(HDC, HBITMAP handle, UINT first, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage) {
  auto bitmap = gdi::LookupAs<gdi::Bitmap>(handle);
  if (!bitmap || !info || usage != DIB_RGB_COLORS) return 0;
  const gdi::Surface& from = bitmap->surface;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  // With null bits this is a query. A zero biBitCount is filled in first, since DibSurface accepts
  // just 24 and 32 bits, and the return value is the bitmap's height although no row is copied.
  if (!bits) {
    if (h.biBitCount == 0) {
      h.biWidth = from.width;
      h.biHeight = from.height;
      h.biPlanes = 1;
      h.biBitCount = static_cast<WORD>(bitmap->bitsPixel == 24 ? 24 : 32);
      h.biCompression = BI_RGB;
    }
    gdi::Surface layout;
    if (!gdi::DibSurface(info, nullptr, 0, &layout)) return 0;
    h.biSizeImage = static_cast<DWORD>(layout.stride * layout.height);
    return from.height;
  }
  gdi::Surface to;
  if (!gdi::DibSurface(info, bits, 0, &to)) return 0;
  // Scan lines are counted from the bottom of a bottom-up target, else from the top.
  UINT end = std::min<UINT>(first + std::min<UINT>(lines, static_cast<UINT>(to.height)),
                            static_cast<UINT>(std::min(to.height, from.height)));
  if (first >= end) return 0;
  int width = std::min(to.width, from.width);
  for (UINT scan = first; scan < end; ++scan) {
    // The requested scans are packed from the start of bits, so scan first lands in row 0. For a
    // bottom-up target and a bitmap 6 high, scan 0 reads row 5.
    int memoryRow = static_cast<int>(scan - first);
    int source = to.bottomUp ? from.height - 1 - static_cast<int>(scan) : static_cast<int>(scan);
    uint8_t* row = static_cast<uint8_t*>(bits) + memoryRow * to.stride;
    for (int x = 0; x < width; ++x) {
      uint32_t pixel = from.Get(x, source);
      uint8_t* p = row + x * to.pixelBytes;
      p[0] = static_cast<uint8_t>(pixel);
      p[1] = static_cast<uint8_t>(pixel >> 8);
      p[2] = static_cast<uint8_t>(pixel >> 16);
      if (to.pixelBytes == 4) p[3] = 0;
    }
  }
  return static_cast<int>(end - first);
}

HANDLE LoadImageA(HINSTANCE, LPCSTR name, UINT type, int width, int height, UINT flags) {
  if (!name || type != IMAGE_BITMAP || !(flags & LR_LOADFROMFILE)) return nullptr;
  QImageReader reader(QString::fromStdString(platform::HostPath(name)));
  QImage image = reader.read();
  if (image.isNull()) return nullptr;
  // An axis given as 0 or less keeps the image's own size, so passing just a width stretches the
  // picture instead of keeping its proportions.
  if (width > 0 || height > 0) {
    QSize size(width > 0 ? width : image.width(), height > 0 ? height : image.height());
    image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  return RegisterBitmap(FromImage(image, (flags & LR_CREATEDIBSECTION) != 0));
}

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name) {
  // Small values name resources, which do not exist here.
  if (reinterpret_cast<uintptr_t>(name) < 0x10000) return nullptr;
  return LoadImageA(instance, name, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
}
