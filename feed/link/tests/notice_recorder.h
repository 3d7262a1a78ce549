// A window that records every program message (WM_USER and above) it gets,
// for tests where it stands in for the main frame or the login dialog.
#pragma once

#include <vector>

#include "foundation/windows/ewnd.h"

namespace kxtest {

struct Notice {
  UINT id;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Notice&) const = default;
};

class NoticeRecorder : public EWnd {
 public:
  NoticeRecorder() { Create(0, WS_POPUP, 0, 0, 10, 10, nullptr); }
  ~NoticeRecorder() override { Destroy(); }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg >= WM_USER) notices.push_back({msg, wParam, lParam});
    return EWnd::WindowProc(msg, wParam, lParam);
  }
  std::vector<UINT> Ids() const {
    std::vector<UINT> ids;
    for (const Notice& n : notices) ids.push_back(n.id);
    return ids;
  }
  std::vector<Notice> notices;
};

}  // namespace kxtest
