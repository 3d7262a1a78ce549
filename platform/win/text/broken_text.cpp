#include "platform/win/text/broken_text.h"

#include <atomic>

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
