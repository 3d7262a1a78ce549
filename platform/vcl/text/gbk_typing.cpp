#include "platform/vcl/text/gbk_typing.h"

namespace platform::vcl {

namespace {
constexpr BYTE kFirstLeadByte = 0x81;
constexpr BYTE kLastLeadByte = 0xFE;
}  // namespace

bool IsGbkLeadByte(BYTE b) { return b >= kFirstLeadByte && b <= kLastLeadByte; }

std::string GbkTyping::Take(BYTE b) {
  if (lead_) {
    std::string pair{static_cast<char>(lead_), static_cast<char>(b)};
    lead_ = 0;
    return pair;
  }
  if (IsGbkLeadByte(b)) {
    lead_ = b;
    return std::string();
  }
  return std::string(1, static_cast<char>(b));
}

}  // namespace platform::vcl
