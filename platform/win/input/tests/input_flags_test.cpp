// Input states registered with the platform end with their keys wherever the
// release went: heard by the owner, by another window of the program, or by
// another program while the focus was away. A state set by a key still held
// stays until that key goes up.
#include <gtest/gtest.h>

#include "platform/testing/input/at_rest.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/input/host_focus.h"
#include "platform/win/input/input_busy.h"
#include "platform/win/input/input_flags.h"
#include "platform/win/winapi.h"

namespace {

namespace drv = platform::testing;

// The owner: a key down sets its state, its own key-up clears it.
HWND gOwner = nullptr;
bool gHeld = false;
int gOwnEnds = 0;

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == gOwner && msg == WM_KEYDOWN && wParam == VK_NEXT) gHeld = true;
  if (hwnd == gOwner && msg == WM_KEYUP && wParam == VK_NEXT && gHeld) {
    gHeld = false;
    ++gOwnEnds;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class InputFlagsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "KxInputFlagsTest";
    ASSERT_NE(RegisterClassA(&wc), 0);
  }
  static void TearDownTestSuite() { UnregisterClassA("KxInputFlagsTest", nullptr); }
  void SetUp() override {
    gHeld = false;
    gOwnEnds = 0;
    for (HWND& w : windows_)
      w = CreateWindowExA(0, "KxInputFlagsTest", nullptr, WS_OVERLAPPED | WS_VISIBLE, 50, 50, 120, 90, nullptr,
                          nullptr, nullptr, nullptr);
    gOwner = windows_[0];
  }
  void TearDown() override {
    for (HWND w : windows_) DestroyWindow(w);
  }
  HWND windows_[2] = {};
  int ends_ = 0;
  platform::InputFlag flag_{"test state", [] { return gHeld; }, [this] {
                              gHeld = false;
                              ++ends_;
                            }};
};

TEST_F(InputFlagsTest, AStateEndsWithItsKeyWhereverTheReleaseWent) {
  enum class Release { kOwner, kOtherWindow, kOtherProgram };
  for (const Release release : {Release::kOwner, Release::kOtherWindow, Release::kOtherProgram}) {
    const int at = static_cast<int>(release);
    ends_ = gOwnEnds = 0;
    drv::Click(windows_[0], 5, 5);
    SetFocus(windows_[0]);
    ASSERT_TRUE(drv::PumpUntilIdle());
    ASSERT_EQ(GetFocus(), windows_[0]);
    drv::KeyDown(windows_[0], VK_NEXT);
    drv::KeyDown(windows_[0], VK_SHIFT);
    ASSERT_TRUE(drv::PumpUntilIdle());
    ASSERT_TRUE(gHeld);
    drv::KeyUp(windows_[0], VK_SHIFT);
    ASSERT_TRUE(drv::PumpUntilIdle());
    EXPECT_TRUE(gHeld) << "Page Down is still held " << at;
    EXPECT_EQ(drv::InputNotAtRest(), "") << "nothing is at rest while a key is held " << at;
    switch (release) {
      case Release::kOwner:
        drv::KeyUp(windows_[0], VK_NEXT);
        break;
      case Release::kOtherWindow:
        drv::Click(windows_[1], 5, 5);
        SetFocus(windows_[1]);
        drv::KeyUp(windows_[1], VK_NEXT);
        break;
      case Release::kOtherProgram:
        ASSERT_TRUE(drv::LeaveProgram());
        ASSERT_TRUE(drv::ReturnToProgram(windows_[0]));
        break;
    }
    ASSERT_TRUE(drv::PumpUntilIdle());
    EXPECT_FALSE(gHeld) << at;
    EXPECT_EQ(gOwnEnds + ends_, 1) << "ended once " << at;
    EXPECT_EQ(ends_, release == Release::kOwner ? 0 : 1) << at;
    EXPECT_EQ(drv::InputNotAtRest(), "") << at;
  }
}

// The check names what outlives its keys, and a window that still answers
// busy once nothing is held: its state was kept outside the registry.
TEST_F(InputFlagsTest, TheCheckNamesAStateLeftSetACaptureLeftHeldAndABusyAnswer) {
  bool busy = true;
  const platform::InputBusyAnswer answer([] { return std::string("test view"); }, [&] { return busy; });
  gHeld = true;
  SetCapture(windows_[0]);
  EXPECT_EQ(drv::InputNotAtRest(), "test state, test view answering busy, the capture of a KxInputFlagsTest window");
  ReleaseCapture();
  gHeld = false;
  busy = false;
  EXPECT_EQ(drv::InputNotAtRest(), "");
}

}  // namespace
