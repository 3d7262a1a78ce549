/*
 * Turns window facts and copied data blocks into byte bodies, and moves bodies over a socket as
 * frames with their length in front. A sender fills a Writer and hands its body to WriteFrame; at
 * the other end ReadFrame takes the frame in and a Reader walks the body with a cursor. The bytes
 * do not name their fields, so an encoder and its decoder must keep the same order and widths.
 */
#include "platform/win/desktop/desktop_wire.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/win/desktop/desktop.h"

namespace platform::desktop {
namespace {

// Bits of the one flags word in the facts; EncodeFacts sets them and DecodeFacts tests them, so a
// new bit needs both.
constexpr uint32_t kVisible = 1;
constexpr uint32_t kIconic = 2;
constexpr uint32_t kZoomed = 4;
constexpr uint32_t kEnabled = 8;

void PutRect(Writer& w, const RECT& r) {
  w.I32(r.left);
  w.I32(r.top);
  w.I32(r.right);
  w.I32(r.bottom);
}

// All four values are read before the rectangle is written, so a short body leaves it untouched.
bool GetRect(Reader& r, RECT* rect) {
  int32_t v[4];
  for (int32_t& x : v)
    if (!r.I32(&x)) return false;
  *rect = RECT{v[0], v[1], v[2], v[3]};
  return true;
}

// Reads exactly n bytes before the deadline.
bool ReadExactly(int fd, uint8_t* out, size_t n, std::chrono::steady_clock::time_point deadline, bool limited,
                 const std::function<void()>& whileWaiting) {
  size_t got = 0;
  while (got < n) {
    int wait = -1;
    if (limited) {
      // The time left is worked out anew on each turn, so a peer that sends a byte now and then
      // cannot stretch the deadline.
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      wait = static_cast<int>(left.count());
    }
    // With a callback, poll waits at most a millisecond: both -1 and 500 become 1. The callback
    // runs on turns where nothing was ready.
    if (whileWaiting) wait = wait < 0 ? 1 : std::min(wait, 1);
    pollfd p{fd, POLLIN, 0};
    int ready = poll(&p, 1, wait);
    if (ready < 0 && errno != EINTR) return false;
    if (ready <= 0) {
      if (whileWaiting) whileWaiting();
      continue;
    }
    ssize_t r = recv(fd, out + got, n - got, 0);
    // The peer closed; bytes already read of an unfinished piece do not count.
    if (r == 0) return false;
    if (r < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;
    }
    got += static_cast<size_t>(r);
  }
  return true;
}

}  // namespace

void Writer::Text(const std::string& s) {
  // Cut to the length Reader::Text accepts; a longer text would make the receiver refuse the whole
  // body.
  size_t n = std::min(s.size(), kMaxTextBytes);
  U32(static_cast<uint32_t>(n));
  Raw(s.data(), n);
}

void Writer::Raw(const void* data, size_t n) {
  auto* p = static_cast<const uint8_t*>(data);
  body_.insert(body_.end(), p, p + n);
}

bool Reader::Raw(void* out, size_t n) {
  // Compared with what is left, because at_ + n could wrap around. A failed read moves the cursor
  // to the end, so reads of further values fail as well.
  if (n > size_ - at_) {
    at_ = size_;
    return false;
  }
  std::memcpy(out, data_ + at_, n);
  at_ += n;
  return true;
}

bool Reader::Text(std::string* s) {
  uint32_t n;
  if (!U32(&n) || n > kMaxTextBytes || n > left()) return false;
  s->assign(reinterpret_cast<const char*>(data_ + at_), n);
  at_ += n;
  return true;
}

std::string Reader::Rest() {
  std::string rest(reinterpret_cast<const char*>(data_ + at_), size_ - at_);
  at_ = size_;
  return rest;
}

bool DecodeCopyData(Reader& reader, CopyData* data) {
  uint32_t count;
  if (!reader.U64(&data->dwData) || !reader.U32(&count)) return false;
  // Both tests come before any byte is copied. The count must match exactly, which lets Rest take
  // the whole remainder.
  if (count > kMaxCopyDataBytes || count != reader.left()) return false;
  data->bytes = reader.Rest();
  return true;
}

void EncodeCopyData(Writer& writer, uint64_t dwData, const void* bytes, DWORD count) {
  writer.U64(dwData);
  writer.U32(count);
  writer.Raw(bytes, count);
}

void EncodeFacts(Writer& w, const WindowFacts& f) {
  w.U32(f.exists);
  w.U32(f.processId);
  w.U32(f.threadId);
  PutRect(w, f.rect);
  PutRect(w, f.clientRect);
  w.U32(HandleValue(f.parent));
  w.U32(f.style);
  w.U32(f.exStyle);
  w.I32(f.id);
  w.U32((f.visible ? kVisible : 0) | (f.iconic ? kIconic : 0) | (f.zoomed ? kZoomed : 0) |
        (f.enabled ? kEnabled : 0));
  w.Text(f.className);
  w.Text(f.title);
}

bool DecodeFacts(Reader& r, WindowFacts* f) {
  // These three have another form on the wire than in the struct. Since exists is stored after
  // every read succeeded, facts that started out empty still say the window does not exist when
  // the body is short.
  uint32_t exists, parent, flags;
  if (!r.U32(&exists) || !r.U32(&f->processId) || !r.U32(&f->threadId) || !GetRect(r, &f->rect) ||
      !GetRect(r, &f->clientRect) || !r.U32(&parent) || !r.U32(&f->style) || !r.U32(&f->exStyle) ||
      !r.I32(&f->id) || !r.U32(&flags) || !r.Text(&f->className) ||
      !r.Text(&f->title))
    return false;
  f->exists = exists != 0;
  f->parent = HandleOf(parent);
  f->visible = flags & kVisible;
  f->iconic = flags & kIconic;
  f->zoomed = flags & kZoomed;
  f->enabled = flags & kEnabled;
  return true;
}

uint32_t HandleValue(HWND hwnd) {
  auto value = reinterpret_cast<uintptr_t>(hwnd);
  // A handle wider than 32 bits becomes 0; cutting it off could name some other window.
  return value > 0xFFFFFFFF ? 0 : static_cast<uint32_t>(value);
}

HWND HandleOf(uint32_t value) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(value)); }

bool WriteFrame(int fd, Op op, const std::vector<uint8_t>& body) {
  // Refused before a byte is sent, so the stream stays at a frame boundary.
  if (body.size() > kMaxBodyBytes) return false;
  uint32_t header[2] = {static_cast<uint32_t>(body.size()), static_cast<uint32_t>(op)};
  std::vector<uint8_t> frame(kHeaderBytes + body.size());
  std::memcpy(frame.data(), header, kHeaderBytes);
  if (!body.empty()) std::memcpy(frame.data() + kHeaderBytes, body.data(), body.size());
  size_t sent = 0;
  while (sent < frame.size()) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE. send may take
    // just part of the frame, hence the loop.
    ssize_t n = send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    sent += static_cast<size_t>(n);
  }
  return true;
}

bool ReadFrame(int fd, Op* op, std::vector<uint8_t>* body, int timeoutMs, const std::function<void()>& whileWaiting) {
  // One deadline covers header and body: of 1000 ms, a header that took 300 leaves 700 for the
  // body.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  bool limited = timeoutMs >= 0;
  uint32_t header[2];
  if (!ReadExactly(fd, reinterpret_cast<uint8_t*>(header), kHeaderBytes, deadline, limited, whileWaiting))
    return false;
  // Checked before the resize, so a wild length cannot claim memory.
  if (header[0] > kMaxBodyBytes) return false;
  *op = static_cast<Op>(header[1]);
  body->resize(header[0]);
  return header[0] == 0 || ReadExactly(fd, body->data(), header[0], deadline, limited, whileWaiting);
}

}  // namespace platform::desktop
