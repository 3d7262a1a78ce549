// Drawing: device contexts, drawing objects, lines and shapes, text, bitmaps
// and regions, with the pixel rules of Win32 (a line leaves out its last pixel,
// filled shapes exclude their right and bottom edges), so that XOR drawing
// done twice restores the picture exactly.
#pragma once

#include "platform/win/gdi/gdi_dc.h"
#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/gdi/gdi_draw.h"
#include "platform/win/gdi/gdi_text.h"
#include "platform/win/gdi/gdi_bitmap.h"
#include "platform/win/gdi/gdi_region.h"
