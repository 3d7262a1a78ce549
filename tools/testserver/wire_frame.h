// Frames as the server writes and reads them: a 10-byte header (marker, type,
// u16 part count, u16 part index, u16 body length, compressed flag, zero byte;
// little-endian) and a body of at most 8,192 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testserver {

constexpr size_t kHeadSize = 10;
constexpr size_t kMaxBodySize = 8192;
constexpr uint8_t kFrameMarker = '@';
// Marks a real-time frame sent while the server finds the network slow.
constexpr uint8_t kSlowMarker = '#';

struct Frame {
  uint8_t marker = kFrameMarker;
  uint8_t type = 0;
  uint16_t partCount = 1;
  uint16_t partIndex = 0;
  uint8_t compressed = 0;
  std::vector<uint8_t> body;

  bool operator==(const Frame&) const = default;
};

// Header and body as they go on the wire. The body must be at most kMaxBodySize.
std::vector<uint8_t> EncodeFrame(const Frame& frame);
std::vector<uint8_t> EncodeFrames(const std::vector<Frame>& frames);

// Cuts frames of either marker out of a byte stream that arrives in pieces.
class FrameReader {
 public:
  enum class Status { kFrame, kNeedMore, kBadHeader };

  void Push(const uint8_t* data, size_t length);
  // The next complete frame. kBadHeader (marker, body length or part index out of
  // range) is final: the stream cannot be cut further.
  Status Next(Frame* frame);

 private:
  std::vector<uint8_t> pending_;
  size_t start_ = 0;
  bool broken_ = false;
};

}  // namespace testserver
