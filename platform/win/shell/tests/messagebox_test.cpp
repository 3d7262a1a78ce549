/*
 * Checks what a caller of MessageBoxA gets back when a responder answers in place of a person,
 * including calls from a worker thread and calls with null strings. The fixture's responder
 * records each box it is given and returns a preset answer. One test instead starts a separate
 * program and takes the box's answer from its exit code.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/build_paths.h"
#include "platform/testing/input/driver.h"
#include "platform/win/winapi.h"

namespace {

// The strings are copied, so a record stays valid after the responder returns.
struct Box {
  std::string text;
  std::string caption;
  UINT type;
};

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetMessageBoxResponder([this](const char* text, const char* caption, UINT type) {
      boxes_.push_back({text, caption, type});
      return answer_;
    });
  }
  void TearDown() override { platform::testing::ExpectNoMessageBox(); }
  std::vector<Box> boxes_;
  // What the fixture's responder returns next; a test sets it before it opens a box.
  int answer_ = IDOK;
};

TEST_F(MessageBoxTest, ResponderSeesGbkTextAndAnswers) {
  struct Case {
    UINT type;
    int answer;
  };
  const Case cases[] = {
      {MB_OK | MB_ICONINFORMATION, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3 | MB_TOPMOST, IDYES},
  };
  // The last case answers Yes although the third button, Cancel, is the default, so the result
  // must come from the responder.
  for (const Case& c : cases) {
    answer_ = c.answer;
    EXPECT_EQ(MessageBoxA(nullptr, "连接服务器失败，是否重试？", "提示", c.type), c.answer);
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_.back().text, "连接服务器失败，是否重试？");
    EXPECT_EQ(boxes_.back().caption, "提示");
    EXPECT_EQ(boxes_.back().type, c.type);
  }
  EXPECT_EQ(boxes_.size(), std::size(cases));
}

TEST_F(MessageBoxTest, BoxFromAnotherThreadIsAnsweredOnTheGuiThread) {
  answer_ = IDRETRY;
  std::thread::id gui = std::this_thread::get_id();
  std::thread::id answeredOn;
  platform::SetMessageBoxResponder([&](const char*, const char*, UINT) {
    answeredOn = std::this_thread::get_id();
    return answer_;
  });
  // Zero means no answer yet, as no button has that number.
  std::atomic<int> result{0};
  std::thread worker([&] { result = MessageBoxA(nullptr, "行情文件已损坏", "错误", MB_RETRYCANCEL); });
  // The worker stays blocked until this thread handles its box, so pumping has to come before the
  // join; joining first would wait for good.
  EXPECT_TRUE(platform::testing::PumpUntil([&] { return result != 0; }, 5000));
  worker.join();
  EXPECT_EQ(result, IDRETRY);
  EXPECT_EQ(answeredOn, gui);
}

TEST_F(MessageBoxTest, NullTextAndCaptionAreEmpty) {
  // The responder builds strings from both pointers, so they must already be non-null when it is
  // called.
  MessageBoxA(nullptr, nullptr, nullptr, MB_OK);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "");
  EXPECT_EQ(boxes_[0].caption, "");
  EXPECT_TRUE(MessageBeep(MB_ICONASTERISK));
}

// A program that says something in a box before it has made its application
// (a second copy that only says so) shows the box instead of waiting for good.
TEST(MessageBoxBeforeTheApplication, IsShown) {
  // The quotes keep a path with spaces in one piece. CreateProcessA takes a writable command line,
  // hence the non-const string.
  std::string line = std::string("\"") + kxbuild::kDesktopPeer + "\" --box-first";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
  const DWORD waited = WaitForSingleObject(process.hProcess, 30000);
  // A program still waiting after 30 seconds would outlive the test.
  if (waited != WAIT_OBJECT_0) kill(static_cast<pid_t>(process.dwProcessId), SIGKILL);
  DWORD answer = 0;
  GetExitCodeProcess(process.hProcess, &answer);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  // Asserted only after both handles are closed, since a failure returns from the test here.
  ASSERT_EQ(waited, WAIT_OBJECT_0) << "no box within 30 s";
  EXPECT_EQ(answer, static_cast<DWORD>(IDOK));
}

}  // namespace
