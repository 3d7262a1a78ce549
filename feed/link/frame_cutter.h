// CFrameCutter: cuts the frames of one server link out of its received bytes.
//
// The client receives straight into ReceiveSpace() and reports the count with
// Received(); every frame completed by those bytes goes to the sink at once, in
// stream order, so a frame split over several receives is handed over once, when
// its last byte arrives, and several frames in one receive are handed over in
// order. A false result means the link must be closed: an invalid header, a
// full buffer without a complete frame, or a sink that refused a frame. Nothing
// is skipped or resynchronised.
#pragma once

#include "feed/link/infohead.h"
#include "platform/win/types.h"

class CFrameSink {
 public:
  virtual ~CFrameSink() = default;
  // One complete frame. The body (still compressed when head.compressed is set)
  // lies in the cutter's buffer and is valid only during the call. A negative
  // result closes the link. The sink must not reset the cutter during the call.
  virtual int OnFrame(const INFOHEAD& head, const BYTE* body, int length) = 0;
};

class CFrameCutter {
 public:
  // realtimeLink: the slow-network marker is accepted besides the frame marker.
  CFrameCutter(CFrameSink* sink, bool realtimeLink);
  CFrameCutter(const CFrameCutter&) = delete;
  CFrameCutter& operator=(const CFrameCutter&) = delete;

  // The free end of the receive buffer. ReceiveRoom() is 0 when the buffer is full
  // without a complete frame, which closes the link.
  BYTE* ReceiveSpace() { return buffer_ + fill_; }
  int ReceiveRoom() const { return kMaxFrameSize - fill_; }
  // count bytes were received into ReceiveSpace(): cuts and hands over frames.
  bool Received(int count);
  // Copies bytes that arrived elsewhere through the receive buffer, as Received would.
  bool Feed(const BYTE* data, int length);
  // Back to a header boundary with an empty buffer, for a new connection.
  void Reset();

 private:
  bool AnalyzeInfoHead();
  // Hands over the frame whose header is current, body at `body` (whole within
  // `available`), then every further complete frame behind it. Returns the bytes
  // consumed or -1.
  int AnalyzeInfoBody(const BYTE* body, int available);
  bool TakeHeader(const BYTE* bytes);
  void Drop(int count);

  CFrameSink* sink_;
  bool realtimeLink_;
  INFOHEAD head_{};
  DWORD headerTaken_ = 0;  // 1 while the current header's body has not fully arrived
  int fill_ = 0;
  BYTE buffer_[kMaxFrameSize];
};
