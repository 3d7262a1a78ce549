// The pictures of DRAWBMP, DRAWBKBMP and DRAWICON: their files under the
// configuration folder, checked before they are loaded.
#pragma once

#include "formula/language/drawing.h"

// A picture name a formula may give: not empty, no folder separator, no
// "..", no drive.
bool IsPlainPictureName(const char* name);
// Whether `path` is an uncompressed or run-length Windows bitmap whose
// headers fit the file and whose size stays within bounds.
bool IsSoundBitmapFile(const char* path);
// The drawing's cached picture, loaded when not cached yet; null when the
// name is refused or the file cannot be loaded (tried again next time).
HBITMAP DrawingPicture(CZtIndexDraw& drawing);
