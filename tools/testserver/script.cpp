/*
 * Builds a conversation as a list of steps: each call appends one and returns the same script, so
 * calls chain. Nothing is sent here; the server copies the list to a link and plays it in order.
 */
#include "tools/testserver/script.h"

#include <utility>

namespace testserver {

Script& Script::Expect(uint8_t type) {
  steps_.push_back({ScriptStep::Kind::kExpect, type, {}, {}});
  return *this;
}

Script& Script::Send(const Frame& frame) {
  // Encoded at once, so later changes to the caller's frame don't reach the script.
  steps_.push_back({ScriptStep::Kind::kSend, 0, EncodeFrame(frame), {}});
  return *this;
}

Script& Script::Send(const std::vector<Frame>& frames) {
  steps_.push_back({ScriptStep::Kind::kSend, 0, EncodeFrames(frames), {}});
  return *this;
}

Script& Script::SendGarbage(std::vector<uint8_t> bytes) {
  steps_.push_back({ScriptStep::Kind::kSend, 0, std::move(bytes), {}});
  return *this;
}

Script& Script::SendInPieces(const Frame& frame, std::chrono::milliseconds pause) {
  steps_.push_back({ScriptStep::Kind::kSendInPieces, 0, EncodeFrame(frame), pause});
  return *this;
}

Script& Script::Stall(std::chrono::milliseconds pause) {
  steps_.push_back({ScriptStep::Kind::kStall, 0, {}, pause});
  return *this;
}

Script& Script::Close() {
  steps_.push_back({ScriptStep::Kind::kClose, 0, {}, {}});
  return *this;
}

}  // namespace testserver
