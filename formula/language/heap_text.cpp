/*
 * Keeps or replaces a guarded-heap buffer by its MemSize, then copies the text in.
 */
#include "formula/language/heap_text.h"

#include <cstring>

#include "foundation/containers/guarded_heap.h"

bool CopyHeapText(char*& buffer, const char* text, size_t length, size_t minimum) {
  const size_t need = length + 1 > minimum ? length + 1 : minimum;
  if (!buffer || MemSize(buffer) < need) {
    // Freed before the copy, so `text` must not point into `buffer`.
    MemFree(buffer);
    buffer = static_cast<char*>(MemAlloc(need));
    if (!buffer) return false;
  }
  if (length) std::memcpy(buffer, text, length);
  buffer[length] = 0;
  return true;
}
