// What the user sees when a setting cannot reach its file (a folder stands
// where the file should be): a dialog says so and stays open with the user's
// values, and nothing acts as if the setting were taken; a save the program
// makes on its own says so once, not at every try.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "feed/login/tests/login_test_support.h"
#include "foundation/windows/ewnd.h"
#include "marketdata/custom_messages.h"
#include "marketdata/instruments/time_zones.h"
#include "marketdata/not_saved_notice.h"
#include "shell/dialogs/quote_option_dlg.h"
#include "shell/entry/user_files.h"
#include "shell/frame/window/messages.h"
#include "techchart/kline/tests/kline_fixture.h"

namespace kxtest {
namespace {

// Stands in for the main frame: counts the chart-properties notices.
class FrameStandIn : public EWnd {
 public:
  FrameStandIn() {
    Create(0, WS_POPUP, 0, 0, 10, 10, nullptr);
    gMainFrameWnd = Handle();
  }
  ~FrameStandIn() override {
    gMainFrameWnd = nullptr;
    Destroy();
  }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_CHART_PROPS_CHANGED) ++propsChanged;
    return EWnd::WindowProc(msg, wParam, lParam);
  }
  int propsChanged = 0;
};

class WriteFailureTest : public TechFormTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(TechFormTest::SetUp());
    ForgetNotSavedTold();
    platform::SetMessageBoxResponder([this](const char* text, const char*, UINT) {
      boxes.emplace_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    drive::ExpectNoMessageBox();
    ForgetNotSavedTold();
    TechFormTest::TearDown();
  }
  // A folder where the user's file `name` should be: no write reaches it.
  static void BlockUserFile(const char* name) {
    (void)DeleteFileA(UserFile(name).path);  // may be absent
    ASSERT_TRUE(CreateDirectoryA(UserFile(name).path, nullptr));
  }

  std::vector<std::string> boxes;
};

// The K-line chart's "属性" with "分钟线只显示当日数据" ticked and OK pressed.
void TickTodayOnlyAndPressOk(TTechForm& view, FrameStandIn& frame) {
  bool stayedTicked = false, stayedOpen = false;
  logintest::DialogScript script({[&] {
                                    auto* dialog = logintest::Top<TQuoteOptionDlg>();
                                    ASSERT_NE(dialog, nullptr);
                                    logintest::ClickOn(dialog->XPCheckBox1);
                                    logintest::ClickOn(dialog->XPButton1);
                                  },
                                  [&] {
                                    // After OK's box: the dialog is still there, as the user left it.
                                    auto* dialog = logintest::Top<TQuoteOptionDlg>();
                                    stayedOpen = dialog != nullptr;
                                    if (!dialog) return;
                                    stayedTicked = dialog->XPCheckBox1->Checked();
                                    logintest::ClickOn(dialog->XPButton2);
                                  }});
  struct Around : TForm {
    explicit Around(TTechForm& v) : TForm(nullptr), view(v) {}
    int ShowModal() override {
      view.NPropertyClick();
      return mrOk;
    }
    TTechForm& view;
  } around(view);
  script.Run(&around);
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(stayedTicked);
  EXPECT_EQ(frame.propsChanged, 0);
}

TEST_F(WriteFailureTest, EachWriterKindTellsTheUserAndKeepsWhatWasThere) {
  struct Row {
    const char* writer;
    const char* blocked;  // the user file a folder takes the place of
    std::function<void(FrameStandIn&)> act;
    std::vector<std::string> expectedBoxes;
  };
  const Row rows[] = {
      {"a dialog's OK (the K-line chart's properties)", kDefUiIni,
       [this](FrameStandIn& frame) {
         TTechForm* view = OpenKLine();
         ASSERT_NE(view, nullptr);
         TickTodayOnlyAndPressOk(*view, frame);
       },
       {"设置文件无法写入，设置没有全部保存。  "}},
      {"a save the program makes on its own (the time zone), tried twice", kUserSettingIni,
       [](FrameStandIn&) {
         TIMEZONES zones{};
         zones.count = 2;
         SelectTimeZone(zones, 1);
         SelectTimeZone(zones, 0);
       },
       {"设置文件无法写入，时区没有保存。  "}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.writer);
    boxes.clear();
    ForgetNotSavedTold();
    BlockUserFile(row.blocked);
    {
      FrameStandIn frame;
      row.act(frame);
    }
    EXPECT_EQ(boxes, row.expectedBoxes);
    // The file is as it was: still the folder, no value written anywhere.
    EXPECT_EQ(GetFileAttributesA(UserFile(row.blocked).path), FILE_ATTRIBUTE_DIRECTORY);
    ASSERT_TRUE(RemoveDirectoryA(UserFile(row.blocked).path));
  }
}

}  // namespace
}  // namespace kxtest
