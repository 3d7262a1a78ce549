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

// The shortest text that ReadTypedDecimal reads back, through a float, as
// the stored value, without an exponent: 450.04f shows as 450.04, 0.1f as
// 0.1, 49.995f as 49.995, 1e-05f as 0.00001.
std::string StoredNumberText(float value);

// Whether a number ReadTypedDecimal took from `typed` is finer than a price
// of `decimals` decimals can be: a digit other than 0 past the last of them
// ("68500.5" for whole-number prices; "68500.50" is fine at one decimal).
bool FinerThanTick(const char* typed, int decimals);

// What a dialog says of a price typed finer than the tick of `decimals`
// decimals: the text, trimmed, in quotes, and the tick (1, 0.01).
std::string FinerThanTickText(const char* typed, int decimals);
