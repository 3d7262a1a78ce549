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

// Text that comes from a fixed-size field of a server record or a file, or
// from a read with a length cap, is cut here once, where it is read: its
// bytes up to the first NUL (at most `size`), ending before the first lead
// byte that has no trail byte after it, so no reader down the line ever sees
// half a character.
size_t WholeFieldLength(const char* field, size_t size);
// Copies that text into `to`, keeping at most toSize - 1 bytes of whole
// characters, and zero-fills the rest of `to`'s toSize bytes. `to` may be
// `from` (a field tidied in place). Returns the bytes kept.
size_t CopyWholeText(char* to, size_t toSize, const char* from, size_t fromSize);
template <size_t N>
size_t CopyWholeText(char (&to)[N], const char* from, size_t fromSize) {
  return CopyWholeText(to, N, from, fromSize);
}
// Tidies a received field in place: NUL-terminated inside its bytes, whole.
template <size_t N>
size_t KeepWholeText(char (&field)[N]) {
  return CopyWholeText(field, N, field, N);
}
