/*
 * Finds link ranges in UTF-16 text in one scan from left to right. PrefixAt tests the left edge
 * and the prefix table at each position; FindLinks then stretches a match over the allowed
 * characters and trims punctuation from its end. The ranges come out in ascending order and don't
 * overlap.
 */
#include "platform/vcl/text/link_detection.h"

namespace platform::vcl {
namespace {

constexpr std::string_view kPrefixes[] = {"http://", "https://", "ftp://",  "mailto:", "file:",     "news:",
                                          "telnet:", "gopher:",  "nntp:",   "wais:",   "prospero:", "www."};
constexpr std::u16string_view kStoppers = u"<>\"{}|\\^`";
constexpr std::u16string_view kTrailing = u".,;:!?')]";

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// Letters and digits of any script, as far as a link's left edge needs them.
bool IsWordCharacter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c >= 0x80;
}

bool CanBeInLink(char16_t c) { return c > u' ' && c < 0x7F && kStoppers.find(c) == std::u16string_view::npos; }

bool StartsWith(std::u16string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  // Just the text is lowered, so entries in kPrefixes must be lower case.
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Lower(text[i]) != static_cast<char16_t>(prefix[i])) return false;
  return true;
}

// The length of the prefix that starts a link at `at`, or 0.
size_t PrefixAt(std::u16string_view text, size_t at) {
  if (at > 0) {
    char16_t before = text[at - 1];
    // Non-ASCII characters don't block a link, so one may directly follow Chinese text.
    if (before < 0x80 && (IsWordCharacter(before) || before == u'.' || before == u'/')) return 0;
  }
  for (std::string_view prefix : kPrefixes)
    if (StartsWith(text.substr(at), prefix)) return prefix.size();
  return 0;
}

}  // namespace

std::vector<LinkRange> FindLinks(std::u16string_view text) {
  std::vector<LinkRange> links;
  for (size_t at = 0; at < text.size(); ++at) {
    size_t prefix = PrefixAt(text, at);
    if (!prefix) continue;
    size_t end = at + prefix;
    while (end < text.size() && CanBeInLink(text[end])) ++end;
    while (end > at + prefix && kTrailing.find(text[end - 1]) != std::u16string_view::npos) --end;
    if (end == at + prefix) continue;  // a scheme with nothing after it
    links.push_back({static_cast<int>(at), static_cast<int>(end)});
    // The loop's ++at then resumes at end.
    at = end - 1;
  }
  return links;
}

}  // namespace platform::vcl
