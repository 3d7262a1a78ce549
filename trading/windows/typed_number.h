// The whole number typed into an edit of the order wizard, read as the user
// sees it rather than as the up-down beside it clamps it.
#pragma once

enum class TypedNumber { kInRange, kNotANumber, kOutOfRange };

// Digits, grouped by commas as the up-down writes them, with an optional
// sign and blanks around; anything else is not a number. `value` is set
// only for a number in [low, high].
TypedNumber ReadTypedNumber(const char* text, int low, int high, int& value);
