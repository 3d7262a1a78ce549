// Owned windows (dialogs, pickers) never lie under their owner, and a
// disabled owner hands every attempt to bring it forward to its dialog.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/testing/input/host_focus.h"
#include "platform/win/winapi.h"

namespace {

namespace drv = platform::testing;

std::vector<HWND> gClicked;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_LBUTTONDOWN) gClicked.push_back(hwnd);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Place in the Z order of top-level windows, 0 for the top one.
int Rank(HWND hwnd) {
  int rank = 0;
  for (HWND w = GetWindow(hwnd, GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT), ++rank)
    if (w == hwnd) return rank;
  return -1;
}

bool TopMost(HWND hwnd) { return (GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) && drv::HostKeepsOnTop(hwnd); }

class OwnedWindowsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "KxOwnedTest";
    ASSERT_NE(RegisterClassA(&wc), 0);
  }
  // The class goes with the suite, so that a repeat registers it afresh.
  static void TearDownTestSuite() { EXPECT_TRUE(UnregisterClassA("KxOwnedTest", nullptr)) << "windows of the class are left"; }
  void SetUp() override { gClicked.clear(); }
  void TearDown() override {
    for (HWND w : made_) DestroyWindow(w);
    drv::PumpUntilIdle();
  }
  HWND Make(HWND owner, DWORD exStyle = 0, int x = 20) {
    HWND w = CreateWindowExA(exStyle, "KxOwnedTest", "", WS_POPUP | WS_CAPTION | WS_VISIBLE, x, 40, 200, 150, owner,
                             nullptr, nullptr, nullptr);
    made_.insert(made_.begin(), w);
    return w;
  }
  std::vector<HWND> made_;  // the last made first, so owned windows go before their owners
};

TEST_F(OwnedWindowsTest, WhateverRaisesTheOwnerItsOwnedWindowsStayAbove) {
  struct Case {
    const char* what;
    std::function<void(HWND)> raise;
  };
  const Case cases[] = {
      {"SetWindowPos top", [](HWND w) { SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }},
      {"BringWindowToTop", [](HWND w) { BringWindowToTop(w); }},
      {"SetActiveWindow", [](HWND w) { SetActiveWindow(w); }},
      {"below another", [](HWND w) {
         SetWindowPos(w, GetWindow(w, GW_HWNDLAST), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
       }},
  };
  HWND owner = Make(nullptr);
  HWND dialog = Make(owner);
  HWND picker = Make(dialog);
  HWND other = Make(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetActiveWindow(other);
    c.raise(owner);
    EXPECT_LT(Rank(dialog), Rank(owner));
    EXPECT_LT(Rank(picker), Rank(dialog));
  }
}

TEST_F(OwnedWindowsTest, WindowsOwnedByATopMostWindowAreTopMost) {
  HWND owner = Make(nullptr, WS_EX_TOPMOST);
  HWND made = Make(owner);
  EXPECT_TRUE(TopMost(made)) << "made with a top-most owner";

  HWND adopted = Make(nullptr);
  SetWindowLongPtrA(adopted, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  EXPECT_TRUE(TopMost(adopted)) << "given a top-most owner";
  EXPECT_TRUE(IsWindowVisible(adopted));

  HWND plain = Make(nullptr);
  HWND owned = Make(plain);
  EXPECT_FALSE(TopMost(owned));
  SetWindowPos(plain, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_TRUE(TopMost(owned)) << "owner made top-most";
  SetWindowPos(plain, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_FALSE(TopMost(owned)) << "owner no longer top-most";
}

// A top-most window (an alarm that fired) stays above the ordinary ones,
// whatever puts them on screen or brings them forward after it: without a
// window manager nothing else keeps it there.
TEST_F(OwnedWindowsTest, ATopMostWindowStaysAboveOrdinaryOnesBroughtForward) {
  struct Case {
    const char* what;
    std::function<void(HWND)> raise;
    bool forward;  // over the other ordinary window too
  };
  const Case cases[] = {
      {"shown after it", [](HWND w) { ShowWindow(w, SW_SHOW); }, true},
      {"shown after it, not activated", [](HWND w) { ShowWindow(w, SW_SHOWNA); }, false},
      {"SetWindowPos top", [](HWND w) { SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }, true},
      {"BringWindowToTop", [](HWND w) { BringWindowToTop(w); }, true},
      {"SetActiveWindow", [](HWND w) { SetActiveWindow(w); }, true},
  };
  HWND alarm = Make(nullptr, WS_EX_TOPMOST, 300);
  HWND other = Make(nullptr, 0, 400);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND frame = Make(nullptr, 0, 0);
    ShowWindow(frame, SW_HIDE);
    SetActiveWindow(other);
    c.raise(frame);
    EXPECT_LT(Rank(alarm), Rank(frame));
    if (c.forward) EXPECT_LT(Rank(frame), Rank(other)) << "the ordinary window still comes forward";
  }
  SetWindowPos(alarm, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetActiveWindow(other);
  EXPECT_LT(Rank(other), Rank(alarm)) << "no longer top-most";
}

// The user clicks the disabled frame, or the window manager activates it:
// its modal dialog comes to the front with the focus instead. A dialog that
// other windows wait for without being owned by them holds the input too.
TEST_F(OwnedWindowsTest, ADisabledWindowBringsItsDialogForward) {
  struct Case {
    const char* what;
    bool owned;
    bool byClick;
  };
  const Case cases[] = {
      {"owned dialog, click", true, true},
      {"owned dialog, host activation", true, false},
      {"unowned dialog, click", false, true},
      {"unowned dialog, host activation", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gClicked.clear();
    HWND frame = Make(nullptr, 0, 0);
    HWND dialog = Make(c.owned ? frame : nullptr, 0, 300);
    EnableWindow(frame, FALSE);
    SetActiveWindow(dialog);
    ASSERT_TRUE(drv::LeaveProgram());
    if (c.byClick) {
      drv::Click(frame, 50, 50);
    } else {
      drv::HostActivate(frame);
    }
    drv::PumpUntilIdle();
    EXPECT_TRUE(drv::PumpUntil([dialog] { return drv::HostActive(dialog); }, drv::kPumpTimeoutMs));
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_LT(Rank(dialog), Rank(frame));
    EXPECT_TRUE(gClicked.empty());
    DestroyWindow(dialog);
    DestroyWindow(frame);
    made_.clear();
  }
}

// A window manager stacks, minimises and focuses a window with its owner only
// when it is told the owner: every owned window tells it, however it came to
// be owned, and stops telling when it is owned no more.
TEST_F(OwnedWindowsTest, TheHostIsToldTheOwnerOfEveryOwnedWindow) {
  HWND frame = Make(nullptr);
  HWND other = Make(nullptr);
  HWND child = CreateWindowExA(0, "KxOwnedTest", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, frame, nullptr, nullptr,
                               nullptr);
  struct Case {
    const char* what;
    std::function<HWND()> make;
    HWND owner;
  };
  const Case cases[] = {
      {"made with an owner", [&] { return Make(frame); }, frame},
      {"made by a child window", [&] { return Make(child); }, frame},
      {"a tool window", [&] { return Make(frame, WS_EX_TOOLWINDOW); }, frame},
      {"given an owner", [&] {
         HWND w = Make(nullptr);
         SetWindowLongPtrA(w, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(frame));
         return w;
       }, frame},
      {"moved to another owner", [&] {
         HWND w = Make(frame);
         SetWindowLongPtrA(w, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(other));
         return w;
       }, other},
      {"let go by its owner", [&] {
         HWND w = Make(frame);
         SetWindowLongPtrA(w, GWLP_HWNDPARENT, 0);
         return w;
       }, nullptr},
      {"never owned", [&] { return Make(nullptr); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND w = c.make();
    EXPECT_EQ(GetWindow(w, GW_OWNER), c.owner);
    EXPECT_EQ(drv::HostTransientFor(w), c.owner);
    EXPECT_TRUE(IsWindowVisible(w));
  }
}

}  // namespace
