// What the user sees when a save the frame makes cannot reach its file (the
// disk refuses to replace it, as a read-only folder does even for a user who
// may write anywhere): each is told once a run however often it is tried,
// the menus stay as the user left them, and the file stays as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "marketdata/not_saved_notice.h"
#include "platform/testing/process/refused_files.h"
#include "shell/dialogs/tests/shell_dialog_fixture.h"
#include "shell/entry/user_files.h"
#include "shell/frame/main_frame.h"
#include "shell/frame/tests/connected_frame.h"
#include "shell/menus/tests/frame_menu_bar_driver.h"
#include "shell/page/file_names.h"
#include "shell/page/multi_view_main.h"
#include "shell/page/save.h"
#include "shell/view/registry.h"
#include "shell/view/tests/probe_view.h"

namespace {

using namespace shelltest;

constexpr int kBoundMs = 20000;
constexpr char kOwnPageName[] = "早盘";
constexpr char kOwnPage[] = "..\\cfg\\user\\ztpage0.ppg";  // the first free page file
constexpr char kDefaultPage[] = "默认页面(&D)";

bool ChooseOwnPageName(PageNameChoice& choice) {
  std::snprintf(choice.page.name, sizeof choice.page.name, "%s", kOwnPageName);
  return true;
}

class FrameWriteFailureTest : public DialogTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DialogTest::SetUp());
    kxtest::InstallSystemStore();
    RegisterViewKind(VIEW_KIND_REPORT, kxtest::ProbeView::Make);
    ASSERT_NO_FATAL_FAILURE(kxtest::OpenConnectedFrame(frame, kBoundMs, false));
    gChoosePageName = ChooseOwnPageName;
  }
  void TearDown() override {
    if (frame) kxtest::CloseConnectedFrame(frame);
    gChoosePageName = nullptr;
    RegisterViewKind(VIEW_KIND_REPORT, nullptr);
    ForgetNotSavedTold();
    DialogTest::TearDown();
  }
  std::vector<std::string> Told() const {
    std::vector<std::string> told;
    for (const auto& box : boxes) told.push_back(box.caption + "|" + box.text);
    return told;
  }
  void ChoosePage(const char* caption) {
    ASSERT_TRUE(ChooseFromFrameMenuBar(*frame, {"页面", "导入页面(&I)", caption})) << caption;
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  void Tick(const char* menu, const char* item) {
    ASSERT_TRUE(ChooseFromFrameMenuBar(*frame, {menu, item})) << item;
    EXPECT_TRUE(drive::PumpUntilIdle());
  }

  TMFrame* frame = nullptr;
};

TEST_F(FrameWriteFailureTest, EachSaveOfTheFrameIsToldOnceAndKeepsWhatWasThere) {
  struct Row {
    const char* writer;
    std::string file;
    std::function<void()> before;  // what stands before the write, written while the file is writable
    std::function<void()> act;  // the user's gestures; asserts what the user still sees
    std::vector<std::string> told;
  };
  const Row rows[] = {
      {"menu ticks (自动保存页面, 报价网格), each clicked", UserFile(kUserSettingIni).path, nullptr,
       [this] {
         const bool autoSave = frame->N17->Checked(), grid = frame->N51->Checked();
         Tick("页面", "自动保存页面(&A)");
         Tick("系统", "报价网格(&G)");
         EXPECT_NE(frame->N17->Checked(), autoSave) << "the tick is as the user left it";
         EXPECT_NE(frame->N51->Checked(), grid) << "the tick is as the user left it";
       },
       {"错误|设置文件无法写入，这项设置没有保存。  "}},
      {"the user's own page, saved each time another page opens", kOwnPage,
       [this] {
         frame->N17->SetChecked(true);
         ASSERT_EQ(frame->Page()->SavePage(kSavePageAs), SavePageResult::kSaved);
         ASSERT_EQ(std::string(frame->Page()->PageFile().c_str()), kOwnPage);
       },
       [this] {
         ChoosePage(kDefaultPage);
         ChoosePage(kOwnPageName);
         ChoosePage(kDefaultPage);
         EXPECT_EQ(std::string(frame->Page()->PageFile().c_str()), "Default");
       },
       {"错误|页面文件无法写入，页面没有保存。  "}},
      {"the page last opened, at each page the user opens", UserFile(kLastPageDat).path, nullptr,
       [this] {
         ChoosePage(kOwnPageName);
         ChoosePage(kDefaultPage);
         EXPECT_EQ(std::string(frame->Page()->PageFile().c_str()), "Default");
       },
       {std::string("错误|") + kLastPageNotSaved}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.writer);
    if (row.before) ASSERT_NO_FATAL_FAILURE(row.before());
    const std::string was = kxtest::ReadBytes(row.file);
    boxes.clear();
    ForgetNotSavedTold();
    {
      const platform::testing::RefusedFiles refused({row.file});
      row.act();
    }
    EXPECT_EQ(Told(), row.told);
    EXPECT_EQ(kxtest::ReadBytes(row.file), was) << "the file is as it was";
  }
}

}  // namespace
