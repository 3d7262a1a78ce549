// The picture a screen capture saves: a 24-bit bitmap file of part of a
// bitmap, written as a bitmap or converted to PNG, JPG or GIF. An existing file
// is replaced only once the new one is complete.
#pragma once

#include <vector>

#include "platform/win/winapi.h"

constexpr int kBitmapFileHeaderSize = 14;
constexpr int kBitmapInfoHeaderSize = 40;
constexpr int kCaptureBitsPerPixel = 24;

// The bitmap file of `area` of `source` (selected into no DC): file header,
// information header and bottom-up 24-bit rows. Empty when the area is empty
// or the pixels cannot be had.
std::vector<BYTE> CaptureBitmapFile(HBITMAP source, const RECT& area);

// The picture types offered, in the save dialog's order.
enum class PictureType { kPng, kJpg, kBmp, kGif };
constexpr int kPictureTypes = 4;
const char* PictureExtension(PictureType type);

// `name` with the type's extension unless it already ends with it (letter
// case aside); false when the result does not fit.
bool WithPictureExtension(const char* name, PictureType type, char* path, int size);

enum class PictureWrite { kWritten, kCannotWrite, kConversionFailed };
// Writes the bitmap file to `path` in the type's format, replacing what is
// there only when the whole new file could be written.
PictureWrite WritePicture(const std::vector<BYTE>& bitmapFile, PictureType type, const char* path);
