/*
 * Stores a formula text, null as empty, leaving compiled outputs as they were.
 */
#include <cstring>

#include "formula/language/heap_text.h"
#include "formula/language/indicator.h"

void CZtIndex::SetFormulaText(const char* text) {
  if (!text) text = "";
  CopyHeapText(formula_, text, std::strlen(text), kMinTextBuffer);
}
