/*
 * Runs a framed link over a socket. On the event path OnRead feeds received bytes to the cutter,
 * and OnFrame unpacks a body if needed and dispatches it; requests gather in send_ and leave
 * through FlushSendBuffer, at once or from OnWrite. The blocking path reads a header, then its
 * body, through head_. Failures on the event path end in OnClose, which resets the link and
 * reports the loss.
 */
#include "feed/link/frame_client.h"

#include <cstring>
#include <new>

#include "marketdata/custom_messages.h"
#include "feed/link/socket_watch.h"

TFrameClnt::TFrameClnt(bool realtimeLink, LPARAM lostLinkParam)
    : realtimeLink_(realtimeLink),
      lostLinkParam_(lostLinkParam),
      cutter_(this, realtimeLink),
      decoder_(new (std::nothrow) LCompressLite) {}

TFrameClnt::~TFrameClnt() { TFrameClnt::OnClose(0); }

void TFrameClnt::Close() {
  ESock::Close();
  writeNotify_ = false;
}

// Registers for the link's events again; a failure closes the link and returns 0.
int TFrameClnt::RearmSelect() {
  if (!AsyncSelect(kLinkEvents)) {
    OnClose(0);
    return 0;
  }
  writeNotify_ = true;
  return 1;
}

int TFrameClnt::FlushSendBuffer() {
  int taken = Send(send_, sendFill_, 0);
  // A full socket buffer is no failure: 0 is returned and the bytes stay queued.
  if (taken < 0) return GetLastError() == WSAEWOULDBLOCK ? 0 : -1;
  // The unsent rest moves to the front: with 100 bytes queued and 60 taken, 40 remain. The ranges
  // can overlap, hence memmove.
  std::memmove(send_, send_ + taken, sendFill_ - taken);
  sendFill_ -= taken;
  return taken;
}

int TFrameClnt::SendRequestFrame(BYTE type, const BYTE* body, int length) {
  if (length < 0 || (length > 0 && !body)) return -1;
  int frame = kInfoHeadSize + length;
  // A frame is queued whole or not at all, so a refusal never leaves part of one in the stream.
  if (frame > kMaxRequestFrame || frame > kSendBufferSize - sendFill_) return -1;
  INFOHEAD head{kFrameMarker, type, 1, 0, static_cast<WORD>(length), 0, 0};
  std::memcpy(send_ + sendFill_, &head, kInfoHeadSize);
  if (length > 0) std::memcpy(send_ + sendFill_ + kInfoHeadSize, body, length);
  sendFill_ += frame;
  int taken = FlushSendBuffer();
  if (taken < 0) return -1;
  if (writeNotify_) RearmSelect();
  // Counts the bytes the socket took now, possibly from earlier frames; 0 means that all are still
  // queued.
  return taken;
}

void TFrameClnt::OnWrite(int) {
  if (sendFill_ == 0) return;
  if (FlushSendBuffer() < 0) {
    OnClose(0);
    return;
  }
  if (writeNotify_) RearmSelect();
}

void TFrameClnt::OnRead(int) {
  int taken = 0;
  for (;;) {
    int room = cutter_.ReceiveRoom();
    if (room == 0) break;
    int received = Receive(cutter_.ReceiveSpace(), room, 0);
    if (received < 0 && GetLastError() == WSAEWOULDBLOCK) {
      RearmSelect();
      return;
    }
    // Zero bytes mean that the peer has closed; this, an error or a refusal by the cutter ends the
    // link below.
    if (received <= 0 || !cutter_.Received(received)) break;
    // A peer that sends as fast as frames are handled never lets the socket
    // run dry; past the budget the rest waits for the next read event, which
    // re-registering asks for behind the messages already queued. A frame cut
    // across stays in the cutter and goes on with the next bytes.
    taken += received;
    if (taken >= kReadBudget) {
      RearmSelect();
      return;
    }
  }
  OnClose(0);
  // Needed even after OnClose: when a handler closed the link during dispatch, OnClose left the
  // cutter alone and does nothing the second time.
  cutter_.Reset();
}

int TFrameClnt::OnFrame(const INFOHEAD& head, const BYTE* body, int length) {
  if (head.compressed) {
    int decoded = 0;
    if (!DecodeBody(body, length, &decoded)) return -1;
    body = decode_;
    length = decoded;
  }
  // While set, OnClose does not reset the cutter, which is still in the middle of delivering this
  // frame.
  dispatching_ = true;
  int result = DispatchInfo(head, body, length);
  dispatching_ = false;
  // A handler that closed the link ends the cut here.
  if (Handle() == INVALID_SOCKET) return -1;
  return result;
}

bool TFrameClnt::DecodeBody(const BYTE* body, int length, int* decodedLength) {
  return decoder_ &&
         decoder_->Decompress(body, length, decode_, kDecodeBufferSize, decodedLength) == LCompressLite::kOk;
}

void TFrameClnt::OnClose(int) {
  // Makes repeated calls harmless, so one lost link posts one message.
  if (Handle() == INVALID_SOCKET) return;
  Close();
  if (!dispatching_) cutter_.Reset();
  sendFill_ = 0;
  bodyLength_ = 0;
  // Posted, not sent, so the window handles the loss later and not inside this call.
  if (gMainFrameWnd) PostMessageA(gMainFrameWnd, WM_CONNECTION_LOST, 0, lostLinkParam_);
}

bool TFrameClnt::ReceiveExactly(BYTE* target, int count) {
  for (int got = 0; got < count;) {
    // The timeout applies to each piece anew, so the whole read may take longer.
    int received = ReceiveWithin(Handle(), target + got, count - got, blockingReadTimeoutMs_);
    if (received <= 0) return false;
    got += received;
  }
  return true;
}

int TFrameClnt::ReadHeaderBlocking() {
  if (!ReceiveExactly(reinterpret_cast<BYTE*>(&head_), kInfoHeadSize)) return 0;
  return IsValidInfoHead(head_, realtimeLink_) ? 1 : 0;
}

// Needs head_ from a successful ReadHeaderBlocking. body_ then points into receive_ or decode_ and
// holds until that buffer is next written.
int TFrameClnt::ReadBodyBlocking() {
  if (!ReceiveExactly(receive_, head_.bodyLength)) return -1;
  body_ = receive_;
  bodyLength_ = head_.bodyLength;
  if (!head_.compressed) return bodyLength_;
  int decoded = 0;
  if (!DecodeBody(receive_, head_.bodyLength, &decoded)) return -1;
  body_ = decode_;
  bodyLength_ = decoded;
  return decoded;
}
