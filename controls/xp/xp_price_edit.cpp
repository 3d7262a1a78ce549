/*
 * Judges the whole text an insertion would leave: "1.5" can take another digit but not a second
 * point.
 */
#include "controls/xp/xp_price_edit.h"

bool IsPriceText(const AnsiString& text) {
  int points = 0;
  for (char c : text.str()) {
    if (c == '.') {
      if (++points > 1) return false;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

bool TXPPriceEdit::CanInsert(const AnsiString&, const AnsiString& resulting) { return IsPriceText(resulting); }
