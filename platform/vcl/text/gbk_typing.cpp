/*
 * Joins bytes arriving one per call into one- or two-byte strings, holding a lead byte between
 * calls.
 */
#include "platform/vcl/text/gbk_typing.h"

namespace platform::vcl {

namespace {
constexpr BYTE kFirstLeadByte = 0x81;
constexpr BYTE kLastLeadByte = 0xFE;
constexpr BYTE kFirstTrailByte = 0x40;
constexpr BYTE kLastTrailByte = 0xFE;
constexpr BYTE kNoTrailByte = 0x7F;

bool IsTypedTrailByte(BYTE b) { return b >= kFirstTrailByte && b <= kLastTrailByte && b != kNoTrailByte; }
}  // namespace

bool IsGbkLeadByte(BYTE b) { return b >= kFirstLeadByte && b <= kLastLeadByte; }

std::vector<std::string> GbkTyping::Take(BYTE b) {
  std::vector<std::string> typed;
  if (lead_) {
    const BYTE lead = lead_;
    // Cleared before b is judged, so the old lead can't pair twice: 0x81, 0x40 gives one pair;
    // 0x81, 0x20 gives two single bytes.
    lead_ = 0;
    if (IsTypedTrailByte(b)) {
      typed.push_back(std::string{static_cast<char>(lead), static_cast<char>(b)});
      return typed;
    }
    typed.emplace_back(1, static_cast<char>(lead));
  }
  if (IsGbkLeadByte(b))
    lead_ = b;
  else
    typed.emplace_back(1, static_cast<char>(b));
  return typed;
}

}  // namespace platform::vcl
