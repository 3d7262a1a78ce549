#include "platform/testing/process/between_tests.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/input/driver.h"
#include "platform/testing/input/menu_driver.h"
#include "platform/vcl/core/application.h"
#include "platform/win/desktop/desktop_client.h"
#include "platform/win/input/input_internal.h"
#include "platform/win/window/window_system.h"

namespace platform::testing {
namespace {

// The top-level windows shown, in handle order.
std::vector<HWND> ShownWindows() {
  std::vector<HWND> out;
  for (HWND hwnd : TopLevelWindows())
    if (IsWindowVisible(hwnd)) out.push_back(hwnd);
  std::sort(out.begin(), out.end());
  return out;
}

class RestoreListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { shownBefore_ = ShownWindows(); }
  // Runs before the result printer, so that a failure added here is reported with the test.
  void OnTestEnd(const ::testing::TestInfo&) override {
    // A window a test leaves shown goes on hearing notices, holding series and
    // painting in the tests after it.
    const std::vector<HWND> shown = ShownWindows();
    std::vector<HWND> leftShown;
    std::set_difference(shown.begin(), shown.end(), shownBefore_.begin(), shownBefore_.end(), std::back_inserter(leftShown));
    for (HWND hwnd : leftShown) {
      char caption[128] = "";
      GetWindowTextA(hwnd, caption, sizeof caption);
      ADD_FAILURE() << "a window the test opened is still shown after it: \"" << caption << "\"";
    }
    if (const int left = DropMenuAnswers())
      ADD_FAILURE() << left << " menu answer(s) left waiting: no menu opened to take them";
    ExpectNoMessageBox();
    ExpectNoMenu();
    ResetApplicationTerminated();
    // A test that finds the pointer over its window must have put it there.
    platform::ResetPointer();
    // Synthetic input no longer follows a window of another program a test brought forward: that
    // program may have ended and a later test's program taken its slot and handle.
    platform::desktop::StopFollowing();
  }
  std::vector<HWND> shownBefore_;
};

}  // namespace

void ResetApplicationTerminated() {
  MSG quit;
  while (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  Application->terminated_ = false;
}

void RestoreAfterEachTest() {
  ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
  // The printer goes after this listener so that it reports what the listener found.
  ::testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
  listeners.Append(new RestoreListener);
  if (printer) listeners.Append(printer);
}

}  // namespace platform::testing
