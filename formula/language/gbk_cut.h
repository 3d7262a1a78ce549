// Cutting and searching GBK text without splitting a double-byte
// character.
#pragma once

#include <cstddef>

// The longest prefix of text[0, length) of at most maxBytes bytes that ends
// on a character boundary (a lead byte is taken only with its trail byte);
// the prefix also stops at a NUL.
size_t GbkPrefixLength(const char* text, size_t length, size_t maxBytes);
// Copies that prefix of at most size - 1 bytes into field and zero-fills
// the rest of its `size` bytes.
void CopyGbkField(char* field, size_t size, const char* text, size_t length);
// Byte offset -> character offset (a double-byte character counts as one),
// for edits that count characters.
int GbkCharOffset(const char* text, size_t length, size_t byteOffset);
// Whether `wanted` occurs in `text` (both NUL-terminated) starting on a
// character boundary, byte for byte: "虾" is not found in "上海", whose
// bytes hold it across the two characters.
bool ContainsGbkText(const char* text, const char* wanted);
