// The dialogs over the quote list keep the keyboard while they are up: the
// column editor, the order wizard and the alarm settings each take every key
// of the default hot-key table as their own; none reaches the frame behind
// (no command runs, no keyboard wizard opens, the list stays).
#include <gtest/gtest.h>

#include <functional>

#include "platform/testing/input/driver.h"
#include "shell/entry/tests/frame_server_fixture.h"
#include "shell/frame/tests/table_keys_over_dialog.h"
#include "shell/page/multi_view_main.h"
#include "shell/view/registry.h"
#include "trading/install.h"
#include "trading/windows/alarm_list_dlg.h"
#include "trading/windows/deal_form.h"
#include "views/info/sys_msg_dlg.h"
#include "views/install.h"
#include "views/quotelist/adj_title.h"
#include "views/quotelist/report.h"

namespace {

namespace drive = platform::testing;
constexpr int kBoundMs = 20000;

class ModalKeysFrameTest : public kxtest::FrameServerTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(FrameServerTest::SetUp());
    InstallViews();
    InstallTrading();
  }
  void TearDown() override {
    FrameServerTest::TearDown();
    for (int kind : {VIEW_KIND_REPORT, VIEW_KIND_KLINE, VIEW_KIND_TREND}) RegisterViewKind(kind, nullptr);
  }
};

TEST_F(ModalKeysFrameTest, DialogsOverTheQuoteListKeepEveryHotKeyOfTheTable) {
  CreateFrame(LogInAsTrader);
  ASSERT_NE(frame, nullptr);
  frame->Show();
  ASSERT_TRUE(drive::PumpUntil(
      [&] { return FirstViewLoaded(); },
      kBoundMs));
  // The server's system messages open their window, which takes the focus, some time after the login: it must be
  // up before the dialogs open, or it comes over the first of them.
  ASSERT_TRUE(drive::PumpUntil([] { return CurrentSysMsgWindow() != nullptr; }, kBoundMs));
  ASSERT_TRUE(drive::PumpUntilIdle());
  auto* list = dynamic_cast<TReport*>(frame->Page()->ActiveView());
  ASSERT_NE(list, nullptr);
  list->DrawGrid1->SetRow(2);
  list->DrawGrid1->SetFocus();
  ASSERT_TRUE(drive::PumpUntilIdle());

  struct Case {
    const char* name;
    std::function<TForm*()> shown;
    std::function<void()> open;
  } cases[] = {
      {"编辑栏目", [] { return kxtest::ShownForm<TAdjTitle>(); }, [&] { list->N10Click(); }},
      {"下单精灵", [] { return kxtest::ShownForm<TDealForm>(); }, [&] { frame->SmartDealClick(); }},
      {"预警设置", [] { return kxtest::ShownForm<TAlartfm>(); }, [&] { frame->MenuItem("S1")->Click(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kxtest::TableKeysOverDialog keys(frame, c.shown);
    keys.Run(c.open);
    EXPECT_EQ(frame->Page()->ActiveView(), list);
    EXPECT_EQ(list->DrawGrid1->Row(), 2);
  }
}

}  // namespace
