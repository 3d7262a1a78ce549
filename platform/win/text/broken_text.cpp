/*
 * Finds half GBK characters, describes them and passes them to an installed hook. The hook and the
 * allowance count are atomics shared by all threads.
 */
#include "platform/win/text/broken_text.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/win/text/broken_text_description.h"
#include "platform/win/text/whole_gbk.h"

namespace platform {

namespace {

std::atomic<BrokenTextReport> gBrokenTextReport{nullptr};
std::atomic<int> gBrokenTextAllowances{0};

}  // namespace

size_t FirstBrokenGbk(std::string_view gbk) {
  // Walks from the start because a trail byte can look like a lead byte: in B5 B5 B5 the first two
  // pair up and offset 2 is broken.
  for (size_t at = 0; at < gbk.size(); at += GbkCharacterBytes(gbk, at))
    if (IsLeadOfGbk(static_cast<unsigned char>(gbk[at])) && GbkCharacterBytes(gbk, at) == 1) return at;
  return std::string_view::npos;
}

std::string DescribeBrokenText(std::string_view text, size_t at) {
  std::string out = "broken GBK at byte " + std::to_string(at) + " of \"";
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // Backslash and quote are escaped too, so the quoted text stays unambiguous.
    if (byte >= 0x20 && byte < 0x7F && c != '\\' && c != '"') {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    }
  }
  return out + "\"";
}

BrokenTextReport SetBrokenTextReport(BrokenTextReport report) { return gBrokenTextReport.exchange(report); }

void CheckWholeGbk(std::string_view gbk) {
  // Loaded once, so a hook removed meanwhile cannot become null between test and call.
  BrokenTextReport report = gBrokenTextReport.load();
  if (!report || gBrokenTextAllowances.load() > 0) return;
  const size_t at = FirstBrokenGbk(gbk);
  if (at != std::string_view::npos) report(gbk, at);
}

// A count rather than a flag lets allowances nest or overlap.
BrokenTextAllowed::BrokenTextAllowed() { ++gBrokenTextAllowances; }
BrokenTextAllowed::~BrokenTextAllowed() { --gBrokenTextAllowances; }

}  // namespace platform
