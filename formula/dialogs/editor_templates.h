// The text the formula editor inserts for an entry of the function picker.
#pragma once

#include <string>

#include "formula/language/function_table.h"

struct InsertTemplate {
  std::string text;
  // The caret ends this many characters before the end of the text.
  int caretBack = 0;
};

InsertTemplate TemplateFor(const FUNCDEF& entry);
// "," "COLOR" and the colour's six hexadecimal digits in blue, green, red
// order, as the compiler reads a colour.
std::string ColorInsertText(COLORREF color);
