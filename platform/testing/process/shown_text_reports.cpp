#include "platform/testing/process/shown_text_reports.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/vcl/forms/layout_check.h"
#include "platform/win/text/broken_text.h"

namespace platform::testing {

namespace {

// The bytes as C would write them, so that the failure shows which pair broke.
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '\\') {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    }
  }
  return out;
}

}  // namespace

void ReportBrokenTextAndUnusableLayouts() {
  platform::SetBrokenTextReport([](std::string_view text, size_t at) {
    ADD_FAILURE() << "broken GBK at byte " << at << " of \"" << Escaped(text)
                  << "\" reached the screen or a file name (a test showing damaged bytes on purpose holds a "
                     "platform::BrokenTextAllowed)";
  });
  platform::vcl::SetUnusableLayoutReport(
      [](const char* description) { ADD_FAILURE() << "a form was shown with " << description; });
}

}  // namespace platform::testing
