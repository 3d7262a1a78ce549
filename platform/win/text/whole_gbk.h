// Cutting GBK text to a number of bytes, or at a separator, without keeping
// half a character.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// A lead byte (0x81-0xFE) begins a double-byte character only when a trail
// byte (0x40-0xFE but 0x7F) follows it; alone it is a character of its own,
// and the byte after it is judged by itself.
bool IsLeadOfGbk(unsigned char byte);
bool IsTrailOfGbk(unsigned char byte);
// Bytes of the character that starts at `at` (< gbk.size()): 2 or 1.
size_t GbkCharacterBytes(std::string_view gbk, size_t at);

// The length of the longest prefix of gbk of at most maxBytes bytes that ends
// between two characters.
size_t WholeGbkPrefix(std::string_view gbk, size_t maxBytes);

// Position of the last "\\" or "/" of gbk that is a character of its own (the
// second byte of a double-byte character may be that of "\\"), or npos.
size_t LastGbkPathSeparator(std::string_view gbk);

}  // namespace platform
