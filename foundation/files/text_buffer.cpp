#include "foundation/files/text_buffer.h"

#include <cstring>

char gStaticText[kStaticTextSize];

namespace {

constexpr unsigned char kDelete = 127;
constexpr unsigned char kSpace = 32;

bool IsBlank(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 1 && byte <= kSpace) || byte == kDelete;
}

}  // namespace

int AnsiStringToBuffer(std::string_view text, char* buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  const size_t copied = text.size() < static_cast<size_t>(capacity - 1) ? text.size() : static_cast<size_t>(capacity - 1);
  if (copied > 0) std::memcpy(buffer, text.data(), copied);
  buffer[copied] = '\0';
  return static_cast<int>(copied);
}

int CopyTextToBuffer(const char* text, char* buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  return AnsiStringToBuffer(std::string_view(text, strnlen(text, capacity - 1)), buffer, capacity);
}

char* AnsiStringToStatic(std::string_view text) {
  AnsiStringToBuffer(text, gStaticText, kStaticTextSize);
  return gStaticText;
}

void DropHalfCharacter(char* text) {
  if (!text) return;
  for (size_t at = 0; text[at];) {
    if (static_cast<unsigned char>(text[at]) < 0x81) {
      ++at;
    } else if (text[at + 1]) {
      at += 2;
    } else {
      text[at] = '\0';
      return;
    }
  }
}

void TrimLeft(char* text) {
  if (!text) return;
  const char* first = text;
  while (IsBlank(*first)) ++first;
  if (first != text) std::memmove(text, first, std::strlen(first) + 1);
}

void TrimRight(char* text) {
  if (!text) return;
  size_t length = std::strlen(text);
  while (length > 0 && IsBlank(text[length - 1])) --length;
  text[length] = '\0';
}

void TrimSpaces(char* text) {
  TrimRight(text);
  TrimLeft(text);
}
