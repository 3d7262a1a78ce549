// How the store's indicators are captioned in the menus that list them.
#pragma once

#include <string>

class CZtIndex;

// The indicator's name left-aligned in a field of 16 blanks, then its
// description cut to 111 bytes without splitting a double-byte character.
std::string IndicatorMenuCaption(const CZtIndex& index);
