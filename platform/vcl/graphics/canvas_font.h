// Giving a control's canvas the control's font before it paints. Internal to
// the form library.
#pragma once

#include "platform/vcl/graphics/canvas.h"

namespace platform::vcl {

// Makes the canvas font a copy of font; an equal font is kept, so that its
// GDI object is not made again for every paint.
inline void UseFont(TCanvas* canvas, TFont* font) {
  TFont* own = canvas->Font();
  if (own->Name() == font->Name() && own->Height() == font->Height() && own->Style() == font->Style() &&
      own->Color() == font->Color() && own->Charset() == font->Charset())
    return;
  own->Assign(font);
}

}  // namespace platform::vcl
