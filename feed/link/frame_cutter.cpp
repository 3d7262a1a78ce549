/*
 * Works as a two-state machine: headerTaken_ tells whether the buffer starts with a header or with
 * the body that belongs to head_. Each Received runs AnalyzeInfoHead once; as soon as one body is
 * whole, AnalyzeInfoBody hands it over and goes on through the bytes behind it, and Drop moves the
 * rest to the front.
 */
#include "feed/link/frame_cutter.h"

#include <algorithm>
#include <cstring>

CFrameCutter::CFrameCutter(CFrameSink* sink, bool realtimeLink) : sink_(sink), realtimeLink_(realtimeLink) {}

void CFrameCutter::Reset() {
  headerTaken_ = 0;
  fill_ = 0;
}

bool CFrameCutter::Received(int count) {
  if (count < 0 || count > ReceiveRoom()) return false;
  fill_ += count;
  return AnalyzeInfoHead();
}

bool CFrameCutter::Feed(const BYTE* data, int length) {
  while (length > 0) {
    int room = ReceiveRoom();
    if (room == 0) return false;
    int count = std::min(room, length);
    std::memcpy(ReceiveSpace(), data, count);
    if (!Received(count)) return false;
    data += count;
    length -= count;
  }
  return true;
}

bool CFrameCutter::TakeHeader(const BYTE* bytes) {
  std::memcpy(&head_, bytes, kInfoHeadSize);
  return IsValidInfoHead(head_, realtimeLink_);
}

void CFrameCutter::Drop(int count) {
  std::memmove(buffer_, buffer_ + count, fill_ - count);
  fill_ -= count;
}

bool CFrameCutter::AnalyzeInfoHead() {
  if (headerTaken_) {
    if (fill_ < head_.bodyLength) return true;
    int consumed = AnalyzeInfoBody(buffer_, fill_);
    if (consumed < 0) return false;
    Drop(consumed);
    return true;
  }
  if (fill_ < kInfoHeadSize) return true;
  if (!TakeHeader(buffer_)) return false;
  if (fill_ - kInfoHeadSize < head_.bodyLength) {
    // Dropping the header at once leaves the whole buffer to the body.
    Drop(kInfoHeadSize);
    headerTaken_ = 1;
    return true;
  }
  int consumed = AnalyzeInfoBody(buffer_ + kInfoHeadSize, fill_ - kInfoHeadSize);
  if (consumed < 0) return false;
  Drop(consumed + kInfoHeadSize);
  return true;
}

int CFrameCutter::AnalyzeInfoBody(const BYTE* body, int available) {
  int consumed = 0;
  for (;;) {
    if (sink_->OnFrame(head_, body + consumed, head_.bodyLength) < 0) return -1;
    consumed += head_.bodyLength;
    // Example: 28 bytes hold a frame with a 5-byte body, then a header announcing 8 with 3 of them
    // there. Consumed reaches 15, the caller drops 25, and 3 bytes stay with headerTaken_ at 1.
    if (available - consumed < kInfoHeadSize) {
      headerTaken_ = 0;
      return consumed;
    }
    if (!TakeHeader(body + consumed)) return -1;
    consumed += kInfoHeadSize;
    if (available - consumed < head_.bodyLength) {
      headerTaken_ = 1;
      return consumed;
    }
  }
}
