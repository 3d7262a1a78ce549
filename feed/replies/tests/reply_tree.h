// Test fixture for the reply handlers: the cache tree's three markets, a
// window in place of the main frame that records WM_DATA_ARRIVED and the
// other notices, a request queue whose sends always succeed, and helpers
// that build reply parts.
#pragma once

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "marketdata/custom_messages.h"
#include "feed/replies/reply_dispatch.h"
#include "feed/replies/reply_sinks.h"
#include "feed/requests/request_queue.h"
#include "feed/link/tests/notice_recorder.h"
#include "marketdata/cache/tests/cache_tree.h"

namespace kxtest {

using Bytes = std::vector<BYTE>;

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
inline Bytes U32(DWORD v) { return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}; }
inline Bytes Field(const std::string& text, size_t size) {
  Bytes field(size);
  std::copy(text.begin(), text.begin() + std::min(text.size(), size), field.begin());
  return field;
}
template <typename T>
Bytes BytesOf(const std::vector<T>& records) {
  const BYTE* p = reinterpret_cast<const BYTE*>(records.data());
  return Bytes(p, p + records.size() * sizeof(T));
}

// What the queue sent of a request.
struct SentRequest {
  DWORD kind;
  DWORD subKind;
  DWORD market;
  std::string code;
  DWORD value;
  DWORD data;
  bool operator==(const SentRequest&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const SentRequest& r) {
  return out << "{kind " << r.kind << ", sub " << r.subKind << ", market " << r.market << ", " << r.code << ", value "
             << std::hex << r.value << ", data " << r.data << std::dec << "}";
}

class ReplyTree : public CacheTree {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CacheTree::SetUp());
    frame_ = std::make_unique<NoticeRecorder>();
    gMainFrameWnd = frame_->Handle();
    gReqQueue.ResetRequestQueue();
    savedHooks_ = gReqQueue.hooks();
    gReqQueue.hooks().send = [this](const REQINFO& r) {
      sent.push_back({r.Kind, r.SubKind, r.Market, r.Code, r.Value, r.Data});
      return 1;
    };
    gReqQueue.hooks().closeLink = [this] { ++linkClosed; };
    gReplySinks = ReplySinks{};
    ResetReplyState();
  }
  void TearDown() override {
    gReqQueue.ResetRequestQueue();
    gReqQueue.hooks() = savedHooks_;  // ours hold this fixture
    gReplySinks = ReplySinks{};
    ResetReplyState();
    gMainFrameWnd = nullptr;
    frame_.reset();
    CacheTree::TearDown();
  }

  // Hands one part to the dispatch: its result.
  int Dispatch(BYTE type, const Bytes& body, int index = 0, int count = 1) {
    INFOHEAD head{};
    head.marker = kFrameMarker;
    head.type = type;
    head.partCount = static_cast<WORD>(count);
    head.partIndex = static_cast<WORD>(index);
    head.bodyLength = static_cast<WORD>(body.size());
    return DispatchReply(head, body.data(), static_cast<int>(body.size()), errorText);
  }
  // The notices that reached the main frame so far.
  const std::vector<Notice>& Notices() {
    DeliverPosted();
    return frame_->notices;
  }
  void ClearNotices() {
    DeliverPosted();
    frame_->notices.clear();
  }
  std::vector<Notice> Arrivals() {
    std::vector<Notice> arrivals;
    for (const Notice& n : Notices())
      if (n.id == WM_DATA_ARRIVED) arrivals.push_back(n);
    return arrivals;
  }

  std::vector<SentRequest> sent;
  int linkClosed = 0;
  char errorText[256] = {};

 private:
  static void DeliverPosted() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }

  std::unique_ptr<NoticeRecorder> frame_;

 private:
  TRequestQueue::Hooks savedHooks_;
};

inline Notice Arrived(DWORD type, DWORD low, LPARAM lParam) {
  return {WM_DATA_ARRIVED, (static_cast<WPARAM>(type) << 16) | low, lParam};
}

}  // namespace kxtest
