/*
 * Checks SetTimer and KillTimer for window and thread timers by pumping messages and examining
 * what was recorded. The window procedure and the timer procedure append to the same vector,
 * gTicks, the latter with 1000 added to the id, so an entry tells both which timer fired and by
 * which route. The fixture makes a new hidden window for a test and then clears the records; the
 * test sets its timers, pumps until a tick or a deadline, and compares the vector.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/win/winapi.h"

namespace {

using platform::testing::PumpUntilTimerTicked;
using platform::testing::PumpUntil;

std::vector<UINT_PTR> gTicks;  // ids of WM_TIMER messages and TIMERPROC calls
HWND gProcWindow;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_TIMER) gTicks.push_back(wParam);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void CALLBACK TimerProc(HWND hwnd, UINT msg, UINT_PTR id, DWORD) {
  EXPECT_EQ(msg, static_cast<UINT>(WM_TIMER));
  gProcWindow = hwnd;
  gTicks.push_back(id + 1000);
}

class TimersTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "KxTimersTest";
    ASSERT_NE(RegisterClassA(&wc), 0);
  }
  // The class goes with the suite, so that a repeat registers it afresh.
  static void TearDownTestSuite() { EXPECT_TRUE(UnregisterClassA("KxTimersTest", nullptr)) << "windows of the class are left"; }
  void SetUp() override {
    hwnd_ = CreateWindowExA(0, "KxTimersTest", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    gTicks.clear();
    gProcWindow = nullptr;
  }
  void TearDown() override {
    // A test may have destroyed the window itself, as the last one here does.
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
  }
  HWND hwnd_ = nullptr;
};

TEST_F(TimersTest, WindowTimerTicksWithItsIdUntilKilled) {
  ASSERT_EQ(SetTimer(hwnd_, 7, 15, nullptr), 7u);
  ASSERT_TRUE(PumpUntil([] { return gTicks.size() >= 3; }, 2000));
  // Pumping may collect more than three ticks, so the expected vector takes its length from the
  // result; only the ids are compared.
  EXPECT_EQ(gTicks, (std::vector<UINT_PTR>(gTicks.size(), 7)));
  ASSERT_TRUE(KillTimer(hwnd_, 7));
  // Earlier ticks are dropped, so an entry found after the next pump would come from a timer that
  // outlived KillTimer.
  gTicks.clear();
  ASSERT_TRUE(PumpUntilTimerTicked(60));
  EXPECT_TRUE(gTicks.empty());
  EXPECT_FALSE(KillTimer(hwnd_, 7));
}

TEST_F(TimersTest, TimerProcIsCalledWithTheWindow) {
  SetTimer(hwnd_, 3, 10, TimerProc);
  ASSERT_TRUE(PumpUntil([] { return !gTicks.empty(); }, 2000));
  EXPECT_EQ(gTicks.front(), 1003u);  // the procedure, not WM_TIMER to the window
  EXPECT_EQ(gProcWindow, hwnd_);
  KillTimer(hwnd_, 3);
}

TEST_F(TimersTest, ThreadTimersGetFreshIds) {
  // Without a window the id argument names nothing; the returned id is the one that KillTimer
  // needs.
  UINT_PTR a = SetTimer(nullptr, 0, 10, TimerProc);
  UINT_PTR b = SetTimer(nullptr, 0, 10, TimerProc);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  // Ticks of the first timer may come before or between those of b, so the whole vector is
  // searched rather than its front.
  ASSERT_TRUE(PumpUntil([&] { return std::count(gTicks.begin(), gTicks.end(), b + 1000) > 0; }, 2000));
  EXPECT_EQ(gProcWindow, nullptr);
  EXPECT_TRUE(KillTimer(nullptr, a));
  EXPECT_TRUE(KillTimer(nullptr, b));
}

TEST_F(TimersTest, ResettingRestartsTheSameTimer) {
  // This period is five times the wait below, so a tick in time shows that the second call
  // replaced it.
  SetTimer(hwnd_, 1, 10000, nullptr);
  SetTimer(hwnd_, 1, 10, nullptr);
  ASSERT_TRUE(PumpUntil([] { return !gTicks.empty(); }, 2000));
  ASSERT_TRUE(KillTimer(hwnd_, 1));
  EXPECT_FALSE(KillTimer(hwnd_, 1));  // only one timer existed
}

TEST_F(TimersTest, MissedPeriodsComeAsOneMessage) {
  SetTimer(hwnd_, 2, 10, nullptr);
  // Let the timer run while nothing is retrieved, then drain what waits.
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(80);
  MSG m;
  while (std::chrono::steady_clock::now() < until) {
    // The filter range lies just past WM_TIMER, so a waiting timer message is neither returned nor
    // removed while about eight periods of 10 ms go by.
    PeekMessageA(&m, hwnd_, WM_TIMER + 1, WM_TIMER + 1, PM_NOREMOVE);  // runs Qt's events only
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  int timers = 0;
  while (PeekMessageA(&m, hwnd_, 0, 0, PM_REMOVE | PM_NOYIELD))
    if (m.message == WM_TIMER) ++timers;
  EXPECT_EQ(timers, 1);
  KillTimer(hwnd_, 2);
}

TEST_F(TimersTest, DestroyingTheWindowKillsItsTimers) {
  SetTimer(hwnd_, 4, 10, nullptr);
  DestroyWindow(hwnd_);
  EXPECT_FALSE(KillTimer(hwnd_, 4));
  ASSERT_TRUE(PumpUntilTimerTicked(40));
  EXPECT_TRUE(gTicks.empty());
  // A destroyed window can't be given a new timer either: 0 is SetTimer's failure value.
  EXPECT_EQ(SetTimer(hwnd_, 5, 10, nullptr), 0u);
}

}  // namespace
