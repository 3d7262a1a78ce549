/*
 * Hands an indicator's formula text to its heap buffer, null as empty.
 */
#include <cstring>

#include "formula/heap_text.h"
#include "formula/indicator.h"

void CZtIndex::SetFormulaText(const char* text) {
  if (!text) text = "";
  CopyHeapText(formula_, text, std::strlen(text), kMinTextBuffer);
}
