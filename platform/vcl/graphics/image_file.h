// Reading picture files of the formats the host's image library knows (PNG,
// ICO ...) into a bitmap. Internal to the form library.
#pragma once

#include "platform/vcl/graphics/bitmap.h"

namespace platform::vcl {

bool ReadImageFile(const AnsiString& fileName, TBitmap* into);

}  // namespace platform::vcl
