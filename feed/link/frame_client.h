// TFrameClnt: what both server clients share of a framed link: cutting the
// received stream into frames, decoding compressed bodies, framing and sending
// requests through a send buffer that write events drain, the blocking reads
// of the connection set-up, and closing with the lost-link notice.
//
// Life of a link: Create and connect blocking (the subclass's set-up), talk
// with SendRequestFrame and the blocking reads, then RearmSelect once to go
// asynchronous: from there OnRead hands every complete frame to DispatchInfo
// (at most kReadBudget bytes per read event, so that a flooding peer cannot
// hold the message loop) and OnWrite sends what the send buffer still holds. Every failure of the
// stream runs OnClose.
#pragma once

#include <memory>

#include "feed/link/frame_cutter.h"
#include "feed/link/infohead.h"
#include "feed/link/lcompress_lite.h"
#include "foundation/windows/esock.h"

class TFrameClnt : public ESock, private CFrameSink {
 public:
  static constexpr int kSendBufferSize = 2048;
  // The largest request frame, header included.
  static constexpr int kMaxRequestFrame = 1024;
  // The events of an asynchronous link.
  static constexpr long kLinkEvents = FD_READ | FD_WRITE | FD_CLOSE;
  // A blocking read fails when no byte arrived for this long.
  static constexpr DWORD kBlockingReadTimeoutMs = 30000;
  // The bytes one read event takes at most before it hands back to the
  // message loop (eight full receive buffers).
  static constexpr int kReadBudget = 8 * kMaxFrameSize;

  // realtimeLink: frames may carry the slow-network marker. lostLinkParam:
  // the lParam of the WM_CONNECTION_LOST that OnClose posts.
  TFrameClnt(bool realtimeLink, LPARAM lostLinkParam);
  // Runs OnClose: an open link is closed and reported.
  ~TFrameClnt() override;

  // Read, write and close events for this link; on success the write-notify
  // flag is set and every later send and write event asks again, so that the
  // next write event is reported. On failure runs OnClose and returns 0.
  int RearmSelect();

  // Frames one request (marker, type, one part, uncompressed) and sends the
  // send buffer's content. -1 when the frame exceeds kMaxRequestFrame or does
  // not fit beside the unsent bytes (nothing queued then), or when the send
  // failed (the frame stays queued); else the bytes the send took (0 when it
  // would block). What is not taken goes out on write events.
  int SendRequestFrame(BYTE type, const BYTE* body, int length);

  // Blocking reads for the set-up phase, before RearmSelect. The header read
  // takes exactly one header: 1 when it arrived and is valid, else 0. The body
  // read takes the current header's body and decodes it when compressed: its
  // length (Body() points at it) or -1. Each read fails once no byte has come
  // for the blocking-read time-out.
  int ReadHeaderBlocking();
  int ReadBodyBlocking();
  const INFOHEAD& Head() const { return head_; }
  const BYTE* Body() const { return body_; }
  int BodyLength() const { return bodyLength_; }

  int SendPending() const { return sendFill_; }
  bool WriteNotify() const { return writeNotify_; }

  // How long the blocking reads wait for a byte (kBlockingReadTimeoutMs).
  void SetBlockingReadTimeout(DWORD ms) { blockingReadTimeoutMs_ = ms; }

  // Closes the socket; the next link is blocking until its own RearmSelect.
  void Close() override;

  void OnRead(int error) override;
  void OnWrite(int error) override;
  // When a socket is open: closes it, empties both buffers, forgets the frame
  // being read and posts WM_CONNECTION_LOST (0, lostLinkParam) to the main
  // frame. With no socket open it does nothing.
  void OnClose(int error) override;
  void OnOob(int) override {}
  void OnAccept(int) override {}
  void OnConnect(int) override {}

 protected:
  // One complete frame, its body decoded. A negative result (a type the client
  // does not know) closes the link.
  virtual int DispatchInfo(const INFOHEAD& head, const BYTE* body, int length) = 0;
  // Decodes a compressed body into DecodeBuffer(); false when it does not
  // decode. The request link uses LCompressLite alone.
  virtual bool DecodeBody(const BYTE* body, int length, int* decodedLength);

  // For a DecodeBody of the subclass: the client's decoder (null when memory
  // was short) and the kDecodeBufferSize bytes that decoded bodies go to.
  LCompressLite* Decoder() { return decoder_.get(); }
  BYTE* DecodeBuffer() { return decode_; }

 private:
  int OnFrame(const INFOHEAD& head, const BYTE* body, int length) override;
  // Sends the send buffer's content and drops what was taken: the count, 0 on
  // would-block, -1 on another error.
  int FlushSendBuffer();
  // Exactly `count` bytes, each wait bounded; false on close, error or time-out.
  bool ReceiveExactly(BYTE* target, int count);

  bool realtimeLink_;
  LPARAM lostLinkParam_;
  bool writeNotify_ = false;
  // Set while a frame is being dispatched: the cutter is then reset by OnRead
  // once the cut is over, not under its own feet.
  bool dispatching_ = false;
  CFrameCutter cutter_;
  INFOHEAD head_{};
  const BYTE* body_ = nullptr;
  int bodyLength_ = 0;
  int sendFill_ = 0;
  DWORD blockingReadTimeoutMs_ = kBlockingReadTimeoutMs;
  std::unique_ptr<LCompressLite> decoder_;
  BYTE send_[kSendBufferSize];
  BYTE receive_[kMaxFrameSize];  // bodies of the blocking reads
  BYTE decode_[kDecodeBufferSize];
};
