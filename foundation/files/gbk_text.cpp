#include "foundation/files/gbk_text.h"

#include <cstring>

#include "platform/win/text/broken_text.h"
#include "platform/win/text/whole_gbk.h"

// The character rules are the platform's, so that what is cut here is what
// the screen and the broken-text report read as whole.
bool IsGbkLeadByte(unsigned char byte) { return platform::IsLeadOfGbk(byte); }

bool IsGbkTrailByte(unsigned char byte) { return platform::IsTrailOfGbk(byte); }

size_t GbkCharLength(std::string_view text, size_t at) { return platform::GbkCharacterBytes(text, at); }

size_t FindGbkByte(std::string_view text, char byte, size_t from) {
  for (size_t at = from; at < text.size(); at += GbkCharLength(text, at))
    if (text[at] == byte) return at;
  return std::string_view::npos;
}

size_t FindLastGbkByte(std::string_view text, char byte) {
  size_t found = std::string_view::npos;
  for (size_t at = 0; at < text.size(); at += GbkCharLength(text, at))
    if (text[at] == byte) found = at;
  return found;
}

size_t WholeCharactersLength(std::string_view text, size_t maxBytes) {
  size_t at = 0;
  while (at < text.size()) {
    const size_t length = GbkCharLength(text, at);
    const size_t next = at + length;
    // A lead byte alone at the end of the text lost its second byte to an earlier cut.
    if (next > maxBytes || (length == 1 && next == text.size() && IsGbkLeadByte(static_cast<unsigned char>(text[at]))))
      break;
    at = next;
  }
  return at;
}

size_t WholeFieldLength(const char* field, size_t size) {
  if (!field) return 0;
  const void* nul = size ? std::memchr(field, 0, size) : nullptr;
  const size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - field) : size;
  const size_t broken = platform::FirstBrokenGbk(std::string_view(field, length));
  return broken < length ? broken : length;
}

size_t CopyWholeText(char* to, size_t toSize, const char* from, size_t fromSize) {
  if (!to || toSize == 0) return 0;
  const size_t length = WholeFieldLength(from, fromSize);
  const size_t kept = length ? WholeCharactersLength(std::string_view(from, length), toSize - 1) : 0;
  if (kept) std::memmove(to, from, kept);
  std::memset(to + kept, 0, toSize - kept);
  return kept;
}
