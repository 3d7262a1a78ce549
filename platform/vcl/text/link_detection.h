// Finding the addresses in a text that a rich edit shows as links: a scheme
// the desktop opens ("http://", "https://", "ftp://", "mailto:", "file:",
// "news:", "telnet:" ...) or "www." at the start of a word, running to the next
// blank, control character, non-ASCII character or one of <>"{}|\^`; trailing
// punctuation (".,;:!?')]") is left out.
#pragma once

#include <string_view>
#include <vector>

namespace platform::vcl {

struct LinkRange {
  int start;  // first character (UTF-16 unit)
  int end;    // one past the last
};

std::vector<LinkRange> FindLinks(std::u16string_view text);

}  // namespace platform::vcl
