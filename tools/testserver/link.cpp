/*
 * Queues outgoing bytes as chunks and writes them to the socket in order, while received bytes go
 * to the frame reader. The sends only append to the outbox; Flush writes it, and NextPieceTime
 * tells the loop when a paced chunk falls due. Both measure a pause from lastWrite_, so a chunk's
 * wait starts at the previous write.
 */
#include "tools/testserver/link.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace testserver {

Link::Link(int fd, int id) : fd_(fd), id_(id) {}

Link::~Link() { close(fd_); }

void Link::Send(const Frame& frame) { SendRaw(EncodeFrame(frame)); }

void Link::Send(const std::vector<Frame>& frames) { SendRaw(EncodeFrames(frames)); }

void Link::SendRaw(std::vector<uint8_t> bytes) {
  if (!bytes.empty()) outbox_.push_back({std::move(bytes), 0, {}});
}

void Link::SendInPieces(const std::vector<uint8_t>& bytes, std::chrono::milliseconds pause) {
  for (size_t i = 0; i < bytes.size(); ++i)
    outbox_.push_back({{bytes[i]}, 0, i == 0 ? std::chrono::milliseconds(0) : pause});
}

bool Link::Receive() {
  uint8_t buffer[65536];
  for (;;) {
    ssize_t count = recv(fd_, buffer, sizeof buffer, 0);
    if (count > 0) {
      reader_.Push(buffer, static_cast<size_t>(count));
      return true;
    }
    if (count < 0 && errno == EINTR) continue;
    return count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

Link::Clock::time_point Link::NextPieceTime() const {
  // A chunk partly written waits for room in the socket, not for time, so it has no due time.
  if (outbox_.empty() || outbox_.front().sent > 0) return Clock::time_point::max();
  return lastWrite_ + outbox_.front().pauseBefore;
}

bool Link::Flush(Clock::time_point now) {
  while (!outbox_.empty()) {
    Chunk& chunk = outbox_.front();
    if (chunk.sent == 0 && now < lastWrite_ + chunk.pauseBefore) return true;
    ssize_t count = send(fd_, chunk.bytes.data() + chunk.sent, chunk.bytes.size() - chunk.sent, MSG_NOSIGNAL);
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK;
    }
    chunk.sent += static_cast<size_t>(count);
    lastWrite_ = now;
    // After a short write the rest stays at the front for the next call.
    if (chunk.sent < chunk.bytes.size()) return true;
    outbox_.pop_front();
  }
  return true;
}

}  // namespace testserver
