// How the store's indicators are captioned in the menus that list them.
#pragma once

#include <string>

class CZtIndex;

// The indicator's name left-aligned in a field of 16 blanks, then its
// description cut to 111 bytes without splitting a double-byte character.
std::string IndicatorMenuCaption(const CZtIndex& index);
// The indicator a menu item lists: the store's indicator at `position` (in
// store order) when the item's caption is still that indicator's, else null.
// It is found by position, not by the caption's start: a name stored with
// blanks around it would not be told apart from another one.
const CZtIndex* ListedIndicator(int position, const char* caption);
