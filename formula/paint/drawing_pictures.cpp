/*
 * Finds, checks and loads the bitmap a drawing shows, and keeps its handle in the drawing so later
 * paints reuse it. The path comes from an icon number or a picture name, the file's headers are
 * compared with its size, and LoadImageA gets to decode it only after that. A failure at any stage
 * returns null and stores nothing, so the next paint tries the file again.
 */
#include "formula/paint/drawing_pictures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/files/file_io.h"
#include "foundation/files/gbk_text.h"
#include "platform/win/text/crt.h"

namespace {

constexpr char kPictureFolder[] = "..\\cfg\\Bmp\\";
constexpr char kIconPath[] = "..\\cfg\\Icon\\Icon%u.bmp";
constexpr char kBitmapExtension[] = ".bmp";
constexpr DWORD kFirstIcon = 1;
constexpr DWORD kLastIcon = 14;

// Bounds of a picture file the painting loads.
constexpr DWORD kMaxPictureBytes = 64u << 20;
constexpr LONG kMaxPictureSide = 8192;
constexpr WORD kBitmapMagic = 0x4D42;  // "BM"
constexpr DWORD kCoreHeaderSize = 12;
constexpr DWORD kRle8 = 1;
constexpr DWORD kRle4 = 2;

bool EndsWithBmp(const char* name) {
  const size_t length = std::strlen(name);
  const size_t extension = sizeof kBitmapExtension - 1;
  return length >= extension && _stricmp(name + length - extension, kBitmapExtension) == 0;
}

bool PicturePath(const CZtIndexDraw& drawing, char* path, size_t size) {
  if (drawing.kind == kDrawIcon) {
    DWORD icon = 0;
    // For icons the text field holds a binary number in its first bytes, not characters. It is
    // clamped to the existing range, so 0 gives icon 1 and 99 gives icon 14.
    std::memcpy(&icon, drawing.text, sizeof icon);
    icon = std::clamp(icon, kFirstIcon, kLastIcon);
    return std::snprintf(path, size, kIconPath, icon) > 0;
  }
  if (!IsPlainPictureName(drawing.text)) return false;
  const int written = std::snprintf(path, size, "%s%s%s", kPictureFolder, drawing.text,
                                    EndsWithBmp(drawing.text) ? "" : kBitmapExtension);
  // snprintf returns the length it needed, so this refuses a path that was cut short and might
  // name another file.
  return written > 0 && static_cast<size_t>(written) < size;
}

}  // namespace

bool IsPlainPictureName(const char* name) {
  if (!name || !*name) return false;
  // "/" and ":" are never the second byte of a double-byte character; "\\" may be.
  if (std::strpbrk(name, "/:") || FindGbkByte(name, '\\') != std::string_view::npos) return false;
  return std::strstr(name, "..") == nullptr;
}

bool IsSoundBitmapFile(const char* path) {
  const int file = FileOpen(path, "rb");
  if (file < 0) return false;
  const DWORD size = FileGetSize(file);
  BITMAPFILEHEADER head{};
  BITMAPINFOHEADER info{};
  DWORD infoSize = 0;
  const bool read = size <= kMaxPictureBytes && FileRead(file, &head, sizeof head, 1) == sizeof head &&
                    FileRead(file, &infoSize, sizeof infoSize, 1) == sizeof infoSize;
  bool headerRead = read;
  // The header's size field has been read already, so only the remainder is fetched, placed right
  // after that field.
  if (read && infoSize >= sizeof info) {
    info.biSize = infoSize;
    const int rest = static_cast<int>(sizeof info - sizeof infoSize);
    headerRead = FileRead(file, reinterpret_cast<BYTE*>(&info) + sizeof infoSize, rest, 1) == rest;
  }
  FileClose(file);
  if (!headerRead || head.bfType != kBitmapMagic || head.bfOffBits >= size) return false;
  if (infoSize == kCoreHeaderSize) return true;  // old-style header: Qt checks the rest
  if (infoSize < sizeof info || head.bfOffBits < sizeof head + infoSize) return false;
  // A negative height marks rows stored from the top down, so only its magnitude is checked.
  const LONG height = info.biHeight < 0 ? -info.biHeight : info.biHeight;
  if (info.biWidth <= 0 || info.biWidth > kMaxPictureSide || height <= 0 || height > kMaxPictureSide) return false;
  // Run-length data has no size that follows from width and height, so the length check below
  // cannot apply.
  if (info.biCompression == kRle8 || info.biCompression == kRle4) return true;
  if (info.biCompression != BI_RGB && info.biCompression != BI_BITFIELDS) return false;
  // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, and (72 + 31) / 32 * 4 gives
  // 12 bytes. The 64-bit arithmetic keeps large dimensions from wrapping round and passing the
  // check.
  const uint64_t rowBytes = (uint64_t{static_cast<DWORD>(info.biWidth)} * info.biBitCount + 31) / 32 * 4;
  return info.biBitCount > 0 && head.bfOffBits + rowBytes * static_cast<uint64_t>(height) <= size;
}

HBITMAP DrawingPicture(CZtIndexDraw& drawing) {
  if (drawing.picture) return drawing.picture;
  char path[MAX_PATH + kDrawTextSize];
  if (!PicturePath(drawing, path, sizeof path) || !IsSoundBitmapFile(path)) return nullptr;
  drawing.picture = static_cast<HBITMAP>(LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  return drawing.picture;
}
