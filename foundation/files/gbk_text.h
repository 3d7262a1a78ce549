// Walking GBK text by characters. A lead byte (0x81-0xFE) followed by a trail
// byte (0x40-0xFE but 0x7F) is one character, and that trail byte may equal an
// ASCII byte such as "|", "\\", "[", "]", "{", "}" or "~"; any other byte is a
// character of its own. A search for an ASCII byte therefore steps over whole
// characters, and a cut never keeps half of one.
#pragma once

#include <cstddef>
#include <string_view>

bool IsGbkLeadByte(unsigned char byte);
bool IsGbkTrailByte(unsigned char byte);
// Bytes of the character that starts at `at` (< text.size()): 2 for a lead
// byte with a trail byte after it, else 1.
size_t GbkCharLength(std::string_view text, size_t at);
// Position of the first `byte` at or after `from` (a character boundary) that
// is a character of its own, or npos.
size_t FindGbkByte(std::string_view text, char byte, size_t from = 0);
// Position of the last such `byte`, or npos.
size_t FindLastGbkByte(std::string_view text, char byte);
// The length of the longest prefix of at most `maxBytes` bytes that holds
// whole characters only.
size_t WholeCharactersLength(std::string_view text, size_t maxBytes);
