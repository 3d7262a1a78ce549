#include "foundation/files/gbk_text.h"

namespace {

constexpr unsigned char kFirstLead = 0x81;
constexpr unsigned char kLastLead = 0xFE;
constexpr unsigned char kFirstTrail = 0x40;
constexpr unsigned char kLastTrail = 0xFE;
constexpr unsigned char kNotTrail = 0x7F;

}  // namespace

bool IsGbkLeadByte(unsigned char byte) { return byte >= kFirstLead && byte <= kLastLead; }

bool IsGbkTrailByte(unsigned char byte) { return byte >= kFirstTrail && byte <= kLastTrail && byte != kNotTrail; }

size_t GbkCharLength(std::string_view text, size_t at) {
  const bool pair = at + 1 < text.size() && IsGbkLeadByte(static_cast<unsigned char>(text[at])) &&
                    IsGbkTrailByte(static_cast<unsigned char>(text[at + 1]));
  return pair ? 2 : 1;
}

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
