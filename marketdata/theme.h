// The current theme's colours and fonts, read from the user's
// %sSETTING.INI sections [Color<n>] and [Font<n>].
#pragma once

#include "platform/win/winapi.h"

constexpr int kThemeColors = 64;
constexpr int kThemeFonts = 16;
constexpr int kFontFaceSize = 15;

// Colour entries drawn by the frame and the pages.
constexpr int kColorPageBackground = 0;
constexpr int kColorPriceDown = 18;
constexpr int kColorPriceLevel = 19;
constexpr int kColorPriceUp = 20;
constexpr int kColorCellFrame = 39;
constexpr int kColorActiveCellFrame = 40;

struct FONTREC {
  BYTE bold;
  char face[kFontFaceSize];  // at most 14 characters and a NUL
  LONG height;
};

extern int gCurrentTheme;
extern COLORREF gColorTable[kThemeColors];
extern FONTREC gFontTable[kThemeFonts];

// Entry i of gColorTable from key "COLOR%02d" (i + 1) of [Color<n>]; a
// missing key gives black.
void LoadThemeColors(int theme);
// Entry i of gFontTable from key "FONT%02d" (i + 1) of [Font<n>], a text
// "flags,height,face" (default "0,11,宋体"): bit 0 of flags is bold; the face
// is the text after the second comma without surrounding blanks, at most 14
// bytes, never ending inside a double-byte character. A text without two
// numbers before its commas gives the default font.
void LoadThemeFonts(int theme);
// Writes the default colours and fonts of themes 0-3 to %sSETTING.INI.
[[nodiscard]] bool WriteThemeDefaults();

// kColorPriceLevel when the value is 0 or equals the reference, kColorPriceUp
// above it, kColorPriceDown below (unsigned).
int PriceColorIndex(DWORD value, DWORD reference);

// A text colour greyed on its background (halfway between the two): how a
// value that stopped being live (a stale price or clock) is drawn.
COLORREF GreyedColor(COLORREF text, COLORREF background);
