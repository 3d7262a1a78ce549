// One client connection of the test server, owned by the server's loop thread.
// Handlers and scripts queue output on it; the loop writes it as the socket
// takes it, keeping the pauses asked for between pieces.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "tools/testserver/script.h"
#include "tools/testserver/wire_frame.h"

namespace testserver {

class Link {
 public:
  using Clock = std::chrono::steady_clock;

  Link(int fd, int id);
  ~Link();
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  int id() const { return id_; }
  void Send(const Frame& frame);
  void Send(const std::vector<Frame>& frames);
  void SendRaw(std::vector<uint8_t> bytes);
  // Sends bytes one at a time with `pause` between them.
  void SendInPieces(const std::vector<uint8_t>& bytes, std::chrono::milliseconds pause);
  // Closes the link once everything queued so far is written.
  void Close() { closing_ = true; }

  // For the server loop.
  int fd() const { return fd_; }
  // Receives what the socket holds into the frame reader; false when the peer
  // closed or the socket failed.
  bool Receive();
  FrameReader& reader() { return reader_; }
  // Writes what may be written now; false when the socket failed.
  bool Flush(Clock::time_point now);
  bool HasOutput() const { return !outbox_.empty(); }
  // When the next paced piece may go; Clock::time_point::max() when none waits.
  Clock::time_point NextPieceTime() const;
  bool Finished() const { return closing_ && outbox_.empty(); }

  // The script this link runs, advanced by the server loop.
  std::vector<ScriptStep> script;
  size_t step = 0;
  Clock::time_point stallEnd{};
  bool stalling = false;
  std::deque<Frame> inbox;

 private:
  struct Chunk {
    std::vector<uint8_t> bytes;
    size_t sent = 0;
    std::chrono::milliseconds pauseBefore{0};
  };

  int fd_;
  int id_;
  FrameReader reader_;
  std::deque<Chunk> outbox_;
  Clock::time_point lastWrite_{};
  bool closing_ = false;
};

}  // namespace testserver
