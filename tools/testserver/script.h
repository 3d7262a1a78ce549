// A script: what the server does on one link, step by step, for tests that
// drive a client through a conversation, including the ways a server misbehaves.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "tools/testserver/wire_frame.h"

namespace testserver {

struct ScriptStep {
  enum class Kind {
    kExpect,        // wait for the client's next frame; it must be of `type`
    kSend,          // send `bytes`
    kSendInPieces,  // send `bytes` one byte at a time, `pause` between bytes
    kStall,         // send nothing for `pause`
    kClose,         // close the link once everything before was sent
  };
  Kind kind;
  uint8_t type = 0;
  std::vector<uint8_t> bytes;
  std::chrono::milliseconds pause{0};
};

class Script {
 public:
  Script& Expect(uint8_t type);
  Script& Send(const Frame& frame);
  Script& Send(const std::vector<Frame>& frames);
  // Bytes that need not form frames at all.
  Script& SendGarbage(std::vector<uint8_t> bytes);
  Script& SendInPieces(const Frame& frame, std::chrono::milliseconds pause = std::chrono::milliseconds(2));
  Script& Stall(std::chrono::milliseconds pause);
  Script& Close();

  const std::vector<ScriptStep>& steps() const { return steps_; }

 private:
  std::vector<ScriptStep> steps_;
};

}  // namespace testserver
