/*
 * Turns frames into little-endian bytes and cuts them back out of a stream. Both encoders append
 * through one helper, so that several frames lie back to back. The reader collects the pushed
 * bytes, and Next consumes them from start_ on, one frame a call, until it needs more.
 */
#include "tools/testserver/wire_frame.h"

namespace testserver {

namespace {

void PutU16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

uint16_t GetU16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

void AppendFrame(std::vector<uint8_t>& out, const Frame& frame) {
  out.push_back(frame.marker);
  out.push_back(frame.type);
  PutU16(out, frame.partCount);
  PutU16(out, frame.partIndex);
  PutU16(out, static_cast<uint16_t>(frame.body.size()));
  out.push_back(frame.compressed);
  out.push_back(0);
  out.insert(out.end(), frame.body.begin(), frame.body.end());
}

}  // namespace

std::vector<uint8_t> EncodeFrame(const Frame& frame) {
  std::vector<uint8_t> out;
  AppendFrame(out, frame);
  return out;
}

std::vector<uint8_t> EncodeFrames(const std::vector<Frame>& frames) {
  std::vector<uint8_t> out;
  for (const Frame& frame : frames) AppendFrame(out, frame);
  return out;
}

void FrameReader::Push(const uint8_t* data, size_t length) { pending_.insert(pending_.end(), data, data + length); }

FrameReader::Status FrameReader::Next(Frame* frame) {
  if (broken_) return Status::kBadHeader;
  size_t available = pending_.size() - start_;
  if (available < kHeadSize) return Status::kNeedMore;
  const uint8_t* head = pending_.data() + start_;
  uint16_t partCount = GetU16(head + 2);
  uint16_t partIndex = GetU16(head + 4);
  uint16_t bodySize = GetU16(head + 6);
  // Checked before the body has arrived, so that a bad length is never waited for. A part count of
  // 3 allows the indexes 0 to 2; a count of 0 allows none.
  if ((head[0] != kFrameMarker && head[0] != kSlowMarker) || bodySize > kMaxBodySize || partIndex >= partCount) {
    broken_ = true;
    return Status::kBadHeader;
  }
  if (available < kHeadSize + bodySize) return Status::kNeedMore;
  frame->marker = head[0];
  frame->type = head[1];
  frame->partCount = partCount;
  frame->partIndex = partIndex;
  frame->compressed = head[8];
  frame->body.assign(head + kHeadSize, head + kHeadSize + bodySize);
  start_ += kHeadSize + bodySize;
  // Consumed bytes stay in front until a frame ends exactly at the buffer's end; then the buffer
  // is emptied in one go.
  if (start_ == pending_.size()) {
    pending_.clear();
    start_ = 0;
  }
  return Status::kFrame;
}

}  // namespace testserver
