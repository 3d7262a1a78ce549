// Broken GBK where text leaves the program for the screen or the file system:
// a lead byte (0x81-0xFE) at the end of a text, or one followed by a byte that
// is no trail byte (0x40-0xFE but 0x7F). Such text shows a replacement mark
// (or names a file nobody asked for), so the half character was cut or joined
// somewhere above. The converters report it to the hook tests install, and so
// do the message box and file dialogs when a test's responder stands in for
// them; the program itself carries on and, without a hook, nothing happens. Code that
// shows damaged bytes on purpose (a damaged file's text, a test crafting them)
// holds a BrokenTextAllowed while it does.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// Offset of the first broken sequence in gbk, or npos when it is whole.
size_t FirstBrokenGbk(std::string_view gbk);

// Called with the text and the offset of its first broken sequence; the
// previous hook is returned.
using BrokenTextReport = void (*)(std::string_view text, size_t at);
BrokenTextReport SetBrokenTextReport(BrokenTextReport report);

// Reports gbk when it is broken and no allowance is held.
void CheckWholeGbk(std::string_view gbk);

// While one is alive (on any thread), broken text is not reported.
class BrokenTextAllowed {
 public:
  BrokenTextAllowed();
  ~BrokenTextAllowed();
  BrokenTextAllowed(const BrokenTextAllowed&) = delete;
  BrokenTextAllowed& operator=(const BrokenTextAllowed&) = delete;
};

}  // namespace platform
