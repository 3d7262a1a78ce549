// What programs on the desktop say to each other over their sockets.
// Internal to platform/.
//
// A frame is an 8-byte header (u32 body length, u32 operation) and the body,
// values in host byte order (both ends run on this machine). Bodies:
//   kPost, kSend  u32 hwnd, u32 msg, u64 wParam, i64 lParam, then for kSend
//                 WM_COPYDATA: u64 dwData, u32 cbData, the cbData bytes;
//                 WM_SETTEXT: the text's bytes.
//                 kSend's reply: i64 result, then WM_GETTEXT's text bytes.
//   kDescribe     u32 hwnd; reply: the WindowFacts fields (EncodeFacts).
//   kEnumerate    empty; reply: u32 count, then per top-level window u32
//                 hwnd, text class name, text title.
//   kRelative     u32 hwnd, u32 kind, i32 argument; reply: u32 hwnd.
//   kAct          u32 hwnd, u32 action, i32 argument; reply: i64 result.
//   kInput        u32 kind, i32 x, i32 y, u32 flags, u32 data; reply: u32
//                 handled.
// A text is u32 length and the bytes. kPost has no reply.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace platform::desktop {

enum class Op : uint32_t { kPost = 1, kSend, kDescribe, kEnumerate, kRelative, kAct, kInput };
enum class Relative : uint32_t { kDialogItem = 1, kWindow };
enum class Action : uint32_t { kShow = 1, kBringToTop, kSetForeground, kInvalidate, kUpdate };
enum class InputKind : uint32_t { kMouse = 1, kKey };

constexpr size_t kHeaderBytes = 8;
// The largest body: a full WM_COPYDATA block and its fields.
constexpr size_t kMaxBodyBytes = (1u << 20) + 64;
// Longest window text or class name carried.
constexpr size_t kMaxTextBytes = 65535;

class Writer {
 public:
  void U32(uint32_t v) { Raw(&v, sizeof v); }
  void I32(int32_t v) { Raw(&v, sizeof v); }
  void U64(uint64_t v) { Raw(&v, sizeof v); }
  void I64(int64_t v) { Raw(&v, sizeof v); }
  void Text(const std::string& s);
  void Raw(const void* data, size_t n);
  const std::vector<uint8_t>& body() const { return body_; }

 private:
  std::vector<uint8_t> body_;
};

// Every read fails once the body is short; nothing is read past its end.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool U32(uint32_t* v) { return Raw(v, sizeof *v); }
  bool I32(int32_t* v) { return Raw(v, sizeof *v); }
  bool U64(uint64_t* v) { return Raw(v, sizeof *v); }
  bool I64(int64_t* v) { return Raw(v, sizeof *v); }
  bool Text(std::string* s);
  // The rest of the body.
  std::string Rest();
  size_t left() const { return size_ - at_; }

 private:
  bool Raw(void* out, size_t n);
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

struct CopyData {
  uint64_t dwData = 0;
  std::string bytes;
};
// The WM_COPYDATA part of a kSend body: false when the declared length is
// above kMaxCopyDataBytes or differs from the bytes that came.
bool DecodeCopyData(Reader& reader, CopyData* data);
void EncodeCopyData(Writer& writer, uint64_t dwData, const void* bytes, DWORD count);

struct WindowFacts {
  bool exists = false;
  DWORD processId = 0;
  DWORD threadId = 0;
  RECT rect{};        // screen rectangle (GetWindowRect)
  RECT clientRect{};  // GetClientRect
  HWND parent = nullptr;  // GetParent: the parent, or the owner of a top-level window
  DWORD style = 0;
  DWORD exStyle = 0;
  int32_t id = 0;
  bool visible = false;  // IsWindowVisible
  bool iconic = false;
  bool zoomed = false;
  bool enabled = false;
  std::string className;
  // A top-level window's text, as a window search sees it; empty for a child.
  std::string title;
};
void EncodeFacts(Writer& writer, const WindowFacts& facts);
bool DecodeFacts(Reader& reader, WindowFacts* facts);

uint32_t HandleValue(HWND hwnd);
HWND HandleOf(uint32_t value);

// Writes the whole frame; false when the peer is gone.
bool WriteFrame(int fd, Op op, const std::vector<uint8_t>& body);
// Reads one frame, waiting at most timeoutMs (-1: without limit) and calling
// whileWaiting between waits of at most a millisecond when given. False on
// time-out, a closed peer, or a length beyond kMaxBodyBytes.
bool ReadFrame(int fd, Op* op, std::vector<uint8_t>* body, int timeoutMs,
               const std::function<void()>& whileWaiting = nullptr);

}  // namespace platform::desktop
