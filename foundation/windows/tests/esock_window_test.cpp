// The first socket objects of a program, before the socket window exists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/windows/esock.h"
#include "foundation/windows/esock_wnd.h"
#include "foundation/windows/tests/support/socket_window_guard.h"
#include "foundation/containers/guarded_heap.h"

namespace {

// Handles the socket notifications with empty bodies, since these tests check only how the object
// and the socket window are made.
class QuietSock : public ESock {
 public:
  void OnRead(int) override {}
  void OnWrite(int) override {}
  void OnOob(int) override {}
  void OnAccept(int) override {}
  void OnConnect(int) override {}
  void OnClose(int) override {}
};

struct Box {
  std::string text;
  std::string caption;
  UINT type;
};

// Runs as a thread procedure. The result goes out through `parameter`, so the caller's int must
// outlive the thread, and `sock` is destroyed here, on the worker, before the thread ends.
DWORD MakeSocketOnWorker(LPVOID parameter) {
  QuietSock sock;
  *static_cast<int*>(parameter) = sock.Create();
  return 0;
}

TEST(ESockWindowTest, AWorkerMakesNoWindowAndNeedsNone) {
  // The window is one per process, so its absence can only be tested while nothing has made it
  // yet.
  if (gSockWnd) GTEST_SKIP() << "the socket window already exists";
  SocketWindowGuard socketWindow;
  int created = 0;
  HANDLE worker = CreateThread(nullptr, 0, MakeSocketOnWorker, &created, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(worker, 10000), WAIT_OBJECT_0);
  CloseHandle(worker);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(gSockWnd, nullptr);
  EXPECT_EQ(ESockRegisteredCount(), 0);
}

TEST(ESockWindowTest, FailedWindowIsReportedAndTriedAgain) {
  if (gSockWnd) GTEST_SKIP() << "the socket window already exists";
  SocketWindowGuard socketWindow;
  std::vector<Box> boxes;
  platform::SetMessageBoxResponder([&](const char* text, const char* caption, UINT type) {
    boxes.push_back(Box{text, caption, type});
    return IDOK;
  });
  {
    // No memory for the window map: the window cannot be bound.
    SetHeapFailAfter(0);
    QuietSock first;
    // The heap fails for the constructor alone; the checks below run with allocation working
    // again.
    SetHeapFailAfter(-1);
    EXPECT_EQ(gSockWnd, nullptr);
    EXPECT_EQ(first.Create(), 0);
    EXPECT_EQ(first.Handle(), INVALID_SOCKET);
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "网络窗口初始化失败。");
  EXPECT_EQ(boxes[0].caption, "错误");
  // The mask drops the button bits, so the check does not depend on which buttons the box offers.
  EXPECT_EQ(boxes[0].type & (MB_ICONMASK | MB_TOPMOST), static_cast<UINT>(MB_ICONERROR | MB_TOPMOST));

  QuietSock second;
  ASSERT_NE(gSockWnd, nullptr);
  EXPECT_NE(gSockWnd->Handle(), nullptr);
  EXPECT_EQ(second.Create(), 1);
  EXPECT_EQ(boxes.size(), 1u);
  // The first responder holds a reference to the local `boxes`. It is replaced before that vector
  // goes out of scope, and a later box then counts as a failure.
  platform::SetMessageBoxResponder([](const char* text, const char*, UINT) {
    ADD_FAILURE() << "unexpected message box: " << text;
    return IDCANCEL;
  });
}

}  // namespace
