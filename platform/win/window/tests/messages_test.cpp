#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/win/winapi.h"

namespace {

using platform::testing::PumpUntil;

constexpr UINT kMsgA = WM_USER + 1;
constexpr UINT kMsgB = WM_USER + 2;
constexpr UINT kMsgC = WM_USER + 3;
constexpr UINT kNestedLoop = WM_USER + 10;
constexpr UINT kEndLoop = WM_USER + 11;
constexpr UINT kNativeLoop = WM_USER + 12;

// Written and read on the GUI thread only.
std::vector<UINT> gSeen;
bool gEndLoop;
// Set on the GUI thread as a modal loop begins; the worker of the modal-loop
// test waits for it.
std::atomic<bool> gLoopEntered;
std::atomic<bool> gHandledOnGui;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg >= WM_USER || msg == WM_PAINT || msg == WM_TIMER) gSeen.push_back(msg);
  switch (msg) {
    case kMsgC:
      gHandledOnGui = InSendMessage() != FALSE;
      return 42;
    case kEndLoop:
      gEndLoop = true;
      PostMessageA(hwnd, WM_NULL, 0, 0);  // a sent message does not end a wait in GetMessage
      return 7;
    case kNestedLoop: {
      // A modal loop written the Win32 way, inside a window procedure.
      gLoopEntered = true;
      MSG m;
      while (!gEndLoop && GetMessageA(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
      return 0;
    }
    case kNativeLoop:
      gLoopEntered = true;
      platform::testing::RunNativeLoopUntil([] { return gEndLoop; }, 5000);
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class MessagesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "KxMessagesTest";
    ASSERT_NE(RegisterClassA(&wc), 0);
  }
  // The class goes with the suite, so that a repeat registers it afresh.
  static void TearDownTestSuite() { EXPECT_TRUE(UnregisterClassA("KxMessagesTest", nullptr)) << "windows of the class are left"; }
  void SetUp() override {
    hwnd_ = CreateWindowExA(0, "KxMessagesTest", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(hwnd_);
    ASSERT_TRUE(platform::testing::PumpUntilIdle());
    gSeen.clear();
    gEndLoop = false;
  }
  void TearDown() override { DestroyWindow(hwnd_); }
  HWND hwnd_ = nullptr;
};

TEST_F(MessagesTest, SameThreadSendIsImmediatePostsKeepTheirOrder) {
  PostMessageA(hwnd_, kMsgA, 0, 0);
  PostMessageA(hwnd_, kMsgB, 0, 0);
  EXPECT_EQ(SendMessageA(hwnd_, kMsgC, 0, 0), 42);
  EXPECT_FALSE(gHandledOnGui);
  EXPECT_EQ(gSeen, std::vector<UINT>{kMsgC});
  ASSERT_TRUE(PumpUntil([] { return gSeen.size() == 3; }, 2000));
  EXPECT_EQ(gSeen, (std::vector<UINT>{kMsgC, kMsgA, kMsgB}));
}

TEST_F(MessagesTest, SendFromAnotherThreadComesBeforeWaitingPosts) {
  LRESULT result = 0;
  std::thread worker([&] {
    PostMessageA(hwnd_, kMsgA, 0, 0);
    PostMessageA(hwnd_, kMsgB, 0, 0);
    result = SendMessageA(hwnd_, kMsgC, 0, 0);
  });
  // The worker's send waits before the GUI thread pumps.
  ASSERT_TRUE(platform::testing::WaitUntil([] { return platform::testing::SendFromOtherThreadWaiting(); }, 2000));
  ASSERT_TRUE(PumpUntil([] { return gSeen.size() == 3; }, 2000));
  worker.join();
  EXPECT_EQ(result, 42);
  EXPECT_TRUE(gHandledOnGui);
  EXPECT_EQ(gSeen, (std::vector<UINT>{kMsgC, kMsgA, kMsgB}));
}

TEST_F(MessagesTest, PaintAndTimerWaitUntilTheQueueIsEmpty) {
  ShowWindow(hwnd_, SW_SHOWNA);
  SetTimer(hwnd_, 1, 10, nullptr);
  // The timer is due before anything is posted.
  MSG due;
  ASSERT_TRUE(platform::testing::WaitUntil([&] { return PeekMessageA(&due, hwnd_, WM_TIMER, WM_TIMER, PM_NOREMOVE); }, 2000));
  PostMessageA(hwnd_, kMsgA, 0, 0);
  PostMessageA(hwnd_, kMsgB, 0, 0);
  ASSERT_TRUE(PumpUntil([] { return gSeen.size() >= 4; }, 2000));
  KillTimer(hwnd_, 1);
  EXPECT_EQ(std::vector<UINT>(gSeen.begin(), gSeen.begin() + 4),
            (std::vector<UINT>{kMsgA, kMsgB, WM_PAINT, WM_TIMER}));
}

TEST_F(MessagesTest, FiltersAndNoRemovePeek) {
  PostMessageA(hwnd_, kMsgA, 0, 0);
  PostMessageA(hwnd_, kMsgB, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, kMsgB, kMsgB, PM_NOREMOVE));
  EXPECT_EQ(m.message, kMsgB);
  ASSERT_TRUE(PeekMessageA(&m, hwnd_, kMsgB, kMsgB, PM_REMOVE));
  EXPECT_EQ(m.message, kMsgB);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, kMsgB, kMsgB, PM_REMOVE));
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, kMsgA);
  EXPECT_EQ(m.hwnd, hwnd_);
  EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7FFFFFF0)), kMsgA, 0, 0));
}

TEST_F(MessagesTest, QuitEndsTheLoopAfterWaitingMessages) {
  PostMessageA(hwnd_, kMsgA, 0, 0);
  PostQuitMessage(3);
  MSG m;
  ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, kMsgA);
  EXPECT_FALSE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(MessagesTest, ThreadMessagesHaveNoWindow) {
  PostThreadMessageA(0, kMsgA, 5, 6);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, nullptr);
  EXPECT_EQ(m.message, kMsgA);
  EXPECT_EQ(m.wParam, 5u);
}

// A worker sends while the GUI thread sits in a modal loop: of our own making
// (GetMessage inside a window procedure) or Qt's (as a native dialog runs).
TEST_F(MessagesTest, CrossThreadSendReachesAModalLoop) {
  for (UINT loop : {kNestedLoop, kNativeLoop}) {
    SCOPED_TRACE(loop);
    gEndLoop = false;
    gLoopEntered = false;
    gSeen.clear();
    LRESULT result = 0;
    std::thread worker([&] {
      // Once the loop runs (or after a bound), post into it and end it with a send.
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!gLoopEntered && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      PostMessageA(hwnd_, kMsgA, 0, 0);
      result = SendMessageA(hwnd_, kEndLoop, 0, 0);
    });
    SendMessageA(hwnd_, loop, 0, 0);
    worker.join();
    EXPECT_TRUE(gEndLoop);
    EXPECT_EQ(result, 7);
    ASSERT_TRUE(PumpUntil([] { return std::count(gSeen.begin(), gSeen.end(), kMsgA) == 1; }, 2000));
  }
}

}  // namespace
