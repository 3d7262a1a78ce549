// Conversion of an image file into another format, for saving screenshots.
#pragma once

namespace platform {

// Reads the image file `source` (a .bmp, or any format the platform reads) and
// writes it to `destination` in the format its extension names (".png",
// ".jpg", ".jpeg", ".bmp", ".gif" in at most 256 colours; letter case does not matter). Both are program
// paths. False when the source cannot be read, the extension names no format
// that can be written, or the file cannot be written.
bool ConvertImageFile(const char* source, const char* destination);

}  // namespace platform
