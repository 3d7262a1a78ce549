/*
 * Turns the set members of a TFont's style into the separate weight and flag arguments of
 * CreateFontA.
 */
#include "controls/xp/font_from.h"

HFONT CreateFontFrom(TFont* font) {
  TFontStyles style = font->Style();
  return CreateFontA(font->Height(), 0, 0, 0, style & fsBold ? FW_BOLD : FW_NORMAL, (style & fsItalic) != 0,
                     (style & fsUnderline) != 0, (style & fsStrikeOut) != 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS,
                     font->Name().c_str());
}
