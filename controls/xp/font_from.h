// A GDI font made anew from a TFont's height, style and name (weight 700
// when bold, else 400; default character set; swiss family). The caller
// deletes it.
#pragma once

#include "platform/vcl/vcl.h"

HFONT CreateFontFrom(TFont* font);
