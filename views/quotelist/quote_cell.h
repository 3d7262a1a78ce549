// One data cell of a quote list: its text, colours and flash, as a function
// of the quote field, the instrument's records in the market tables and the
// row's flash state. Colours are COLOR keys of the theme (COLOR01 = 1).
#pragma once

#include "platform/win/winapi.h"

constexpr int kCellTextSize = 40;

// Colour keys of the quote list.
enum QuoteListColor : int {
  kKeyRowNumber = 18,
  kKeyFall = 19,
  kKeyFlat = 20,
  kKeyRise = 21,
  kKeyHeaderTitle = 22,
  kKeySortTitle = 23,
  kKeyInvertedBack = 25,
  kKeyBorder = 26,
  kKeyFlashFall = 36,
  kKeyFlashFlat = 37,
  kKeyFlashRise = 38,
  kKeyFlashVolume = 39,
  kKeyInvertedText = 42,
  kKeyName = 47,
  kKeyVolume = 48,
  kKeyAmount = 49,
  kKeyCurrentVolume = 50,
  kKeyOddRow = 17,
  kKeyHeaderBack = 34,
  kKeyEvenRow = 63,
  kKeySelectedBack = 64,
};

// The colour of a COLOR key of the current theme.
COLORREF ListColor(int key);

struct QuoteCellInput {
  DWORD instrument;  // STKPTR packed
  int gridRow;       // shown by field 0
  int flashBits;     // the row's change bits while its flash is active, else 0
  bool invertDisplay;
};

struct QuoteCell {
  char text[kCellTextSize] = "---";
  int colorKey = kKeyFlat;
  bool inverted = false;  // COLOR25 fill, COLOR42 text
  // Fields 32 and 33: "first / second", each part in its own colour.
  bool twoPart = false;
  char second[kCellTextSize] = {};
  int secondColorKey = kKeyFlat;
  // The quotes stopped (gQuotesStale): drawn greyed on the row's background.
  bool stale = false;
};

QuoteCell QuoteCellOf(int field, const QuoteCellInput& input);

// The change bit that makes a field flash, 0 for fields that never flash.
DWORD FlashBitOf(int field);

// "%.2f", "%.2f万", "%.2f亿" or "%.2f万亿" of an amount.
void FormatAmount(double value, char* out, int size);
