/*
 * Formats numbers and checks parameter names for the dialogs; an empty name is refused.
 */
#include "formula/dialogs/dialog_values.h"

#include <cstdio>
#include <cstring>

#include "foundation/files/typed_number.h"
#include "formula/language/formula_text.h"

std::string FormatDialogValue(double value) { return PlainNumberText(value); }

bool IsValidParamName(const char* name) {
  const char* end = name + std::strlen(name);
  if (name == end || IsAsciiDigit(static_cast<BYTE>(*name))) return false;
  for (const char* p = name; p < end;) {
    const BYTE b = static_cast<BYTE>(*p);
    // Both bytes are skipped together, since the second can fall in the ASCII range and would be
    // misjudged alone.
    if (IsDoubleByteAt(p, end)) {
      p += 2;
    } else if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_' || IsAsciiDigit(b)) {
      ++p;
    } else {
      return false;
    }
  }
  return true;
}
