// Stands in for the main frame while it exists and records the lost-link
// notices: each one's wParam and lParam (the link kind).
#pragma once

#include <utility>
#include <vector>

#include "foundation/windows/ewnd.h"
#include "marketdata/custom_messages.h"

namespace kxtest {

class LostLinkWindow : public EWnd {
 public:
  LostLinkWindow() {
    Create(0, WS_POPUP, 0, 0, 10, 10, nullptr);
    gMainFrameWnd = Handle();
  }
  ~LostLinkWindow() override {
    gMainFrameWnd = nullptr;
    Destroy();
  }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_CONNECTION_LOST) lost.push_back({wParam, lParam});
    return EWnd::WindowProc(msg, wParam, lParam);
  }
  std::vector<std::pair<WPARAM, LPARAM>> lost;
};

}  // namespace kxtest
