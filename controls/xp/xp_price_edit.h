// TXPPriceEdit: a bordered one-line edit for prices and limits. Whatever the
// user inserts (typing, an input method, pasting, dropping) lands only when
// the text it makes is still a price text; editing keys, Backspace and the
// clipboard keys work as in any edit. Setting Text is not checked.
#pragma once

#include "controls/xp/bordered.h"

// Decimal digits with at most one '.' (the empty text included).
bool IsPriceText(const AnsiString& text);

class TXPPriceEdit : public TBordered<TEdit> {
 public:
  using TBordered<TEdit>::TBordered;

 protected:
  bool CanInsert(const AnsiString& inserted, const AnsiString& resulting) override;
};
