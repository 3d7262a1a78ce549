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

bool IsLeadOfGbk(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
bool IsTrailOfGbk(unsigned char byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }

}  // namespace

size_t FirstBrokenGbk(std::string_view gbk) {
  for (size_t i = 0; i < gbk.size(); ++i) {
    if (!IsLeadOfGbk(static_cast<unsigned char>(gbk[i]))) continue;
    if (i + 1 == gbk.size() || !IsTrailOfGbk(static_cast<unsigned char>(gbk[i + 1]))) return i;
    ++i;
  }
  return std::string_view::npos;
}

size_t WholeGbkPrefix(std::string_view gbk, size_t maxBytes) {
  size_t at = 0;
  while (at < gbk.size()) {
    const bool pair = IsLeadOfGbk(static_cast<unsigned char>(gbk[at])) && at + 1 < gbk.size() &&
                      IsTrailOfGbk(static_cast<unsigned char>(gbk[at + 1]));
    const size_t next = at + (pair ? 2 : 1);
    if (next > maxBytes) break;
    at = next;
  }
  return at;
}

size_t LastGbkPathSeparator(std::string_view gbk) {
  size_t last = std::string_view::npos;
  for (size_t at = 0; at < gbk.size(); ++at) {
    const auto byte = static_cast<unsigned char>(gbk[at]);
    if (byte == '\\' || byte == '/') last = at;
    else if (IsLeadOfGbk(byte) && at + 1 < gbk.size() && IsTrailOfGbk(static_cast<unsigned char>(gbk[at + 1]))) ++at;
  }
  return last;
}

std::string DescribeBrokenText(std::string_view text, size_t at) {
  std::string out = "broken GBK at byte " + std::to_string(at) + " of \"";
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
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
  BrokenTextReport report = gBrokenTextReport.load();
  if (!report || gBrokenTextAllowances.load() > 0) return;
  const size_t at = FirstBrokenGbk(gbk);
  if (at != std::string_view::npos) report(gbk, at);
}

BrokenTextAllowed::BrokenTextAllowed() { ++gBrokenTextAllowances; }
BrokenTextAllowed::~BrokenTextAllowed() { --gBrokenTextAllowances; }

}  // namespace platform
