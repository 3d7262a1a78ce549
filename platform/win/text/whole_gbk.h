// Cutting GBK text to a number of bytes, or at a separator, without keeping
// half a character.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// The length of the longest prefix of gbk of at most maxBytes bytes that ends
// between two characters (a lead byte 0x81-0xFE and a trail byte 0x40-0xFE
// but 0x7F are one character; any other byte is one of its own).
size_t WholeGbkPrefix(std::string_view gbk, size_t maxBytes);

// Position of the last "\\" or "/" of gbk that is a character of its own (the
// second byte of a double-byte character may be that of "\\"), or npos.
size_t LastGbkPathSeparator(std::string_view gbk);

}  // namespace platform
