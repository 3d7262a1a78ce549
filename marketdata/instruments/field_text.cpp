/*
 * Measures and compares text in fixed-size record fields, staying within the field when it has no
 * NUL.
 */
#include "marketdata/instruments/field_text.h"

#include <cstring>

namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

int FieldLength(const char* field, int size) {
  const void* end = memchr(field, '\0', static_cast<size_t>(size));
  return end ? static_cast<int>(static_cast<const char*>(end) - field) : size;
}

bool FieldEqualsNoCase(const char* field, int size, const char* text) {
  for (int i = 0; i < size; ++i) {
    if (UpperAscii(field[i]) != UpperAscii(text[i])) return false;  // also stops at text's NUL
    if (field[i] == '\0') return true;
  }
  // A full field matches only if `text` ends there too: "ABCD" in four bytes differs from "ABCDE".
  return text[size] == '\0';
}
