#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/win/winapi.h"

namespace {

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
  std::atomic<int> result{0};
  std::thread worker([&] { result = MessageBoxA(nullptr, "行情文件已损坏", "错误", MB_RETRYCANCEL); });
  EXPECT_TRUE(platform::testing::PumpUntil([&] { return result != 0; }, 5000));
  worker.join();
  EXPECT_EQ(result, IDRETRY);
  EXPECT_EQ(answeredOn, gui);
}

TEST_F(MessageBoxTest, NullTextAndCaptionAreEmpty) {
  MessageBoxA(nullptr, nullptr, nullptr, MB_OK);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "");
  EXPECT_EQ(boxes_[0].caption, "");
  EXPECT_TRUE(MessageBeep(MB_ICONASTERISK));
}

}  // namespace
