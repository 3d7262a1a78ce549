/*
 * Steps through GBK text from its first byte, because a trail byte seen alone can pass for a lead
 * byte or a backslash. Both scans move by GbkCharacterBytes, so they agree on where characters
 * begin.
 */
#include "platform/win/text/whole_gbk.h"

namespace platform {

bool IsLeadOfGbk(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

bool IsTrailOfGbk(unsigned char byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }

size_t GbkCharacterBytes(std::string_view gbk, size_t at) {
  const bool pair = at + 1 < gbk.size() && IsLeadOfGbk(static_cast<unsigned char>(gbk[at])) &&
                    IsTrailOfGbk(static_cast<unsigned char>(gbk[at + 1]));
  return pair ? 2 : 1;
}

size_t WholeGbkPrefix(std::string_view gbk, size_t maxBytes) {
  size_t at = 0;
  while (at < gbk.size()) {
    const size_t next = at + GbkCharacterBytes(gbk, at);
    // With "a" and one pair, maxBytes 2 gives 1: the pair would end at 3.
    if (next > maxBytes) break;
    at = next;
  }
  return at;
}

size_t LastGbkPathSeparator(std::string_view gbk) {
  size_t last = std::string_view::npos;
  for (size_t at = 0; at < gbk.size(); at += GbkCharacterBytes(gbk, at))
    if (gbk[at] == '\\' || gbk[at] == '/') last = at;
  return last;
}

}  // namespace platform
