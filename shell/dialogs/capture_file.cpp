/*
 * Copies a rectangle out of a bitmap, builds a complete 24-bit BMP file of it in memory and puts
 * that on disk as BMP, PNG, JPG or GIF. The bytes from CaptureBitmapFile are what WritePicture
 * takes: a BMP goes straight to ReplaceFileContents, while the other types pass through
 * ConvertBitmapFile and two stage files beside the target. The extension table serves both the
 * target's name and the converter's output name.
 */
#include "shell/dialogs/capture_file.h"

#include <cstdio>
#include <cstring>

#include "foundation/drawing/antialias_helper.h"
#include "marketdata/cache/replace_file.h"

namespace {

constexpr WORD kBitmapMagic = 0x4D42;  // "BM"
// Indexed by the PictureType value, so the order must follow that enum.
constexpr const char* kExtensions[kPictureTypes] = {".png", ".jpg", ".bmp", ".gif"};
// Beside the target: the bitmap handed to the converter, and the converter's
// output before it replaces the target (its extension picks the format).
constexpr char kBitmapStage[] = "~stage.bmp";
constexpr char kConvertedStage[] = "~stage";

bool EndsWithNoCase(const char* text, const char* end) {
  const size_t length = std::strlen(text), endLength = std::strlen(end);
  // The length test comes first: with a shorter text the pointer would start before the string.
  return length >= endLength && _stricmp(text + length - endLength, end) == 0;
}

}  // namespace

std::vector<BYTE> CaptureBitmapFile(HBITMAP source, const RECT& area) {
  const int width = area.right - area.left, height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return {};
  // Rows are padded to whole 4-byte units: a width of 5 is 120 bits, (120 + 31) / 32 = 4 units, so
  // 16 bytes hold 15 of pixels.
  const DWORD rowBytes = (static_cast<DWORD>(width) * kCaptureBitsPerPixel + 31) / 32 * 4;
  const DWORD pixelBytes = rowBytes * static_cast<DWORD>(height);
  const DWORD offset = kBitmapFileHeaderSize + kBitmapInfoHeaderSize;
  std::vector<BYTE> file(offset + pixelBytes);

  HDC screen = GetDC(nullptr);
  HDC from = CreateCompatibleDC(screen);
  HDC to = CreateCompatibleDC(screen);
  HBITMAP part = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ oldFrom = SelectObject(from, source);
  HGDIOBJ oldTo = SelectObject(to, part);
  BitBlt(to, 0, 0, width, height, from, area.left, area.top, SRCCOPY);
  // GetDIBits needs a bitmap that is selected into no DC, so the part is taken out before its
  // pixels are read.
  SelectObject(to, oldTo);
  SelectObject(from, oldFrom);

  BITMAPINFO info{};
  info.bmiHeader.biSize = kBitmapInfoHeaderSize;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = kCaptureBitsPerPixel;
  info.bmiHeader.biCompression = BI_RGB;
  const int rows = GetDIBits(screen, part, 0, height, file.data() + offset, &info, DIB_RGB_COLORS);
  DeleteObject(part);
  DeleteDC(to);
  DeleteDC(from);
  ReleaseDC(nullptr, screen);
  if (rows != height) return {};

  BITMAPFILEHEADER head{};
  head.bfType = kBitmapMagic;
  head.bfSize = offset + pixelBytes;
  head.bfOffBits = offset;
  std::memcpy(file.data(), &head, sizeof head);
  // GetDIBits may have filled this in; zero is allowed for BI_RGB.
  info.bmiHeader.biSizeImage = 0;
  std::memcpy(file.data() + kBitmapFileHeaderSize, &info.bmiHeader, kBitmapInfoHeaderSize);
  return file;
}

const char* PictureExtension(PictureType type) { return kExtensions[static_cast<int>(type)]; }

bool WithPictureExtension(const char* name, PictureType type, char* path, int size) {
  const char* extension = PictureExtension(type);
  // With "%s" the extra extension argument is ignored. For kPng, "a.PNG" stays as it is and
  // "a.jpg" becomes "a.jpg.png".
  const char* format = EndsWithNoCase(name, extension) ? "%s" : "%s%s";
  const int written = std::snprintf(path, size, format, name, extension);
  // snprintf returns the length the whole text needs, so a value of `size` or more means it was
  // cut.
  return written >= 0 && written < size;
}

PictureWrite WritePicture(const std::vector<BYTE>& bitmapFile, PictureType type, const char* path) {
  if (type == PictureType::kBmp) {
    return ReplaceFileContents(path, bitmapFile.data(), bitmapFile.size()) ? PictureWrite::kWritten
                                                                           : PictureWrite::kCannotWrite;
  }
  char bitmap[MAX_PATH + 16], converted[MAX_PATH + 16];
  std::snprintf(bitmap, sizeof bitmap, "%s%s", path, kBitmapStage);
  std::snprintf(converted, sizeof converted, "%s%s%s", path, kConvertedStage, PictureExtension(type));
  if (!ReplaceFileContents(bitmap, bitmapFile.data(), bitmapFile.size())) return PictureWrite::kCannotWrite;
  const bool made = ConvertBitmapFile(bitmap, converted);
  (void)DeleteFileA(bitmap);  // a stage file; the next capture writes over it
  if (!made) {
    (void)DeleteFileA(converted);  // a stage file; the next capture writes over it
    return PictureWrite::kConversionFailed;
  }
  // The stage file lies in the target's own directory, so this is a rename and not a copy.
  if (!MoveFileExA(converted, path, MOVEFILE_REPLACE_EXISTING)) {
    (void)DeleteFileA(converted);  // a stage file; the next capture writes over it
    return PictureWrite::kCannotWrite;
  }
  return PictureWrite::kWritten;
}
