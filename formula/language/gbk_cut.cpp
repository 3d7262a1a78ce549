/*
 * Steps through GBK text from its start, one or two bytes at a time as IsDoubleByteAt decides, so
 * that cuts, counts and matches fall on character boundaries.
 */
#include "formula/language/gbk_cut.h"

#include <cstring>

#include "formula/language/formula_text.h"

size_t GbkPrefixLength(const char* text, size_t length, size_t maxBytes) {
  if (!text) return 0;
  const char* end = text + length;
  size_t at = 0;
  while (at < length && text[at] != 0) {
    const size_t step = IsDoubleByteAt(text + at, end) ? 2 : 1;
    // Two double-byte characters with maxBytes 3: at 2, 2 + 2 exceeds 3, so the prefix is 2 bytes.
    if (at + step > maxBytes) break;
    at += step;
  }
  return at;
}

void CopyGbkField(char* field, size_t size, const char* text, size_t length) {
  std::memset(field, 0, size);
  // Must come before size - 1, which would wrap for 0.
  if (size == 0) return;
  std::memcpy(field, text, GbkPrefixLength(text, length, size - 1));
}

// An offset inside a character counts that character: offset 1 in a double-byte one gives 1.
int GbkCharOffset(const char* text, size_t length, size_t byteOffset) {
  const char* end = text + length;
  size_t at = 0;
  int chars = 0;
  while (at < byteOffset && at < length) {
    at += IsDoubleByteAt(text + at, end) ? 2 : 1;
    ++chars;
  }
  return chars;
}

bool ContainsGbkText(const char* text, const char* wanted) {
  const size_t length = std::strlen(text);
  const size_t wantedLength = std::strlen(wanted);
  const char* end = text + length;
  // `at` never passes `end`: a step of two is taken only over two bytes.
  for (const char* at = text; wantedLength <= static_cast<size_t>(end - at); at += IsDoubleByteAt(at, end) ? 2 : 1)
    if (std::memcmp(at, wanted, wantedLength) == 0) return true;
  return false;
}
