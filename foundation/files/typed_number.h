// Numbers typed into a dialog's edit, read as the user sees them: digits,
// plain or grouped in thousands by commas as an up-down writes them, an
// optional sign and blanks around. Anything else ("l00", "1e3", "0x10",
// "3,5", "3.5元") is not a number,
// never the part of it that happens to read as one.
#pragma once

#include <string>

enum class TypedNumber { kInRange, kNotANumber, kOutOfRange };

// A whole number; `value` is set only for a number in [low, high].
TypedNumber ReadTypedNumber(const char* text, int low, int high, int& value);

// A decimal number: the whole part as above, then optionally a point and
// digits ("68,500", "-3.86", ".5", "12."). Blanks alone read as 0. False
// (value untouched) for text that is not such a number or too large for a
// double.
bool ReadTypedDecimal(const char* text, double& value);

// What a dialog says of typed text that is not a number: the text, trimmed,
// in quotes.
std::string NotANumberText(const char* typed);

// The shortest general form of the value with up to 15 significant digits
// (5, 0.5, 3.29999995231628), written without an exponent so that
// ReadTypedDecimal reads it back: 5e-05 shows as 0.00005.
std::string PlainNumberText(double value);
