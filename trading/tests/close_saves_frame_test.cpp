// The frame's close writes the user's settings, the column schemes, the alarm
// lists and the open page's name into the user folder. What does not reach
// its file is told in one box at the end, and the program still closes.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/testing/process/refused_files.h"
#include "shell/entry/user_files.h"
#include "shell/frame/tests/connected_frame.h"
#include "shell/frame/window/service_standins.h"
#include "shell/page/file_names.h"
#include "shell/page/multi_view_main.h"
#include "shell/view/registry.h"
#include "trading/install.h"
#include "views/install.h"
#include "views/quotelist/column_schemes.h"

namespace {

namespace drive = platform::testing;
constexpr int kBoundMs = 20000;
constexpr char kUserFolder[] = "..\\cfg\\user";
constexpr char kUserFolderAway[] = "..\\cfg\\user.away";
constexpr char kWholeFolder[] = "*";

class CloseSavesFrameTest : public kxtest::InstallationTree {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(InstallationTree::SetUp());
    kxtest::InstallSystemStore();
    InstallViews();
    InstallTrading();
    // The schemes are read once a run: an earlier test may have read its own tree's.
    ResetColumnTables();
  }
  void TearDown() override {
    if (frame) kxtest::CloseConnectedFrame(frame);
    for (int kind : {VIEW_KIND_REPORT, VIEW_KIND_KLINE, VIEW_KIND_TREND}) RegisterViewKind(kind, nullptr);
    gMakeAlarm = nullptr;
    ResetColumnTables();
    InstallationTree::TearDown();
  }

  // The user file `name` made unwritable: a folder with something in it
  // stands where the file goes, so neither a new file nor a rename over it
  // can take its place. kWholeFolder: a plain file stands in place of the
  // user folder, so that nothing in it can be written.
  static void Block(const std::string& name) {
    if (name == kWholeFolder) {
      ASSERT_TRUE(MoveFileA(kUserFolder, kUserFolderAway));
      kxtest::WriteBytes(kUserFolder, "x", 1);
      return;
    }
    const std::string path = std::string(kUserFolder) + "\\" + name;
    (void)DeleteFileA(path.c_str());  // may be absent
    ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr));
    kxtest::WriteBytes(path + "\\x", "x", 1);
  }
  static void Unblock(const std::string& name) {
    if (name == kWholeFolder) {
      ASSERT_TRUE(DeleteFileA(kUserFolder));
      ASSERT_TRUE(MoveFileA(kUserFolderAway, kUserFolder));
      return;
    }
    const std::string path = std::string(kUserFolder) + "\\" + name;
    ASSERT_TRUE(DeleteFileA((path + "\\x").c_str()));
    ASSERT_TRUE(RemoveDirectoryA(path.c_str()));
  }

  // The frame opened, `blocked` made unwritable, and the frame closed as the
  // user closes it: "否" to keeping the changes of the default page. A name
  // ending in ".new" is a rewrite's temporary, which the disk then refuses.
  void OpenAndClose(const std::string& blocked) { OpenAndClose(std::vector<std::string>{blocked}); }
  void OpenAndClose(const std::vector<std::string>& blocked) {
    ASSERT_NO_FATAL_FAILURE(kxtest::OpenConnectedFrame(frame, kBoundMs, false));
    ASSERT_NE(ColumnTables(), nullptr) << "the page's quote list loaded the schemes";
    pageFile = frame->Page()->PageFile().c_str();
    std::vector<std::string> temporaries;
    for (const std::string& name : blocked) {
      if (name.ends_with(".new")) {
        temporaries.push_back(std::string(kUserFolder) + "\\" + name);
      } else if (!name.empty()) {
        ASSERT_NO_FATAL_FAILURE(Block(name));
      }
    }
    std::optional<platform::testing::RefusedFiles> refused;
    if (!temporaries.empty()) refused.emplace(temporaries);
    boxes.clear();
    answers = {IDNO};
    frame->Close();
    EXPECT_TRUE(drive::PumpUntilIdle());
    EXPECT_FALSE(frame->Visible()) << "the frame closes whatever could not be written";
    kxtest::CloseConnectedFrame(frame);
    for (const std::string& name : blocked)
      if (!name.empty() && !name.ends_with(".new")) ASSERT_NO_FATAL_FAILURE(Unblock(name));
  }

  TMFrame* frame = nullptr;
  std::string pageFile;
};

TEST_F(CloseSavesFrameTest, WhatTheCloseCannotWriteIsToldInOneBox) {
  const struct {
    std::string blocked;
    std::vector<std::string> unsaved;
  } cases[] = {
      {"SETTING.INI", {"主窗口设置", "栏目方案"}},
      {"ALARM.SET", {"预警设置"}},
      {"DEALLIST.SET", {"条件触发交易列表"}},
      {"LASTPAGE.DAT", {"最后打开的页面"}},
      {kWholeFolder, {"主窗口设置", "栏目方案", "预警设置", "条件触发交易列表", "最后打开的页面"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blocked);
    ASSERT_NO_FATAL_FAILURE(OpenAndClose(c.blocked));
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].text, "对默认页面所作的修改不会被保存，是否另存当前页面？  ");
    std::string told = "退出时以下内容无法写入文件，没有保存:\n\n";
    for (const std::string& part : c.unsaved) told += "    * " + part + "\n";
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, told);
    EXPECT_EQ(boxes[1].caption, "错误");
    EXPECT_EQ(boxes[1].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
  }
}

// A list the start could not read is set aside when the close writes the
// list in its place: the heartbeat that tells of files set aside has
// stopped, so the close's one box tells of it, after what was not written.
TEST_F(CloseSavesFrameTest, AListSetAsideAtTheCloseIsToldInTheClosesBox) {
  const std::string setAside = "以下文件未能读取，为免覆盖其中的内容，已改名保存:\n\n";
  const struct {
    const char* unreadable;
    std::string blocked;
    std::string told;
    const char* caption;
  } cases[] = {
      {"ALARM.SET", "", setAside, "提示"},
      {"DEALLIST.SET", "SETTING.INI",
       "退出时以下内容无法写入文件，没有保存:\n\n    * 主窗口设置\n    * 栏目方案\n\n" + setAside, "错误"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unreadable);
    const std::string path = std::string(kUserFolder) + "\\" + c.unreadable;
    kxtest::WriteBytes(path, "\xEE\xEE", 2);
    ASSERT_NO_FATAL_FAILURE(OpenAndClose(c.blocked));
    ASSERT_EQ(boxes.size(), 2u);
    const std::string shown = kxtest::HostFormOf(path);
    EXPECT_EQ(boxes[1].text, c.told + "    * " + shown + " 改名为 " + shown + ".unread\n");
    EXPECT_EQ(boxes[1].caption, c.caption);
    EXPECT_EQ(kxtest::ReadBytes(path + ".unread"), "\xEE\xEE");
  }
}

// With a writable folder the close says nothing and every file holds what
// the next start reads.
TEST_F(CloseSavesFrameTest, AWritableFolderTakesEveryFileSilently) {
  ASSERT_NO_FATAL_FAILURE(OpenAndClose(""));
  EXPECT_EQ(boxes.size(), 1u) << "only the close question";
  const TABLEDEFS& tables = *ColumnTables();
  const UserFile settings(kUserSettingIni);
  char text[kLastPageSize + 1];
  GetPrivateProfileStringA("Parameter", "WndPos", "", text, sizeof text, settings.path);
  EXPECT_STRNE(text, "");
  GetPrivateProfileStringA("Parameter", "QuoteCol", "", text, sizeof text, settings.path);
  EXPECT_STRNE(text, "");
  for (int k = 0; k < kSchemeCount; ++k) {
    char section[16];
    std::snprintf(section, sizeof section, "TableDef%d", k + 1);
    EXPECT_EQ(GetPrivateProfileIntA(section, "Count", -1, settings.path), static_cast<UINT>(tables.count[k])) << k;
  }
  ASSERT_TRUE(ReadLastPage(text));
  EXPECT_EQ(std::string(text), pageFile);
  EXPECT_EQ(kxtest::ReadBytes("..\\cfg\\user\\ALARM.SET").substr(0, 6), "ZTAS04");
  EXPECT_EQ(kxtest::ReadBytes("..\\cfg\\user\\DEALLIST.SET").substr(0, 6), "ZTDL03");
}

// A file that already holds what the close would write loses nothing when
// it cannot be rewritten (here the disk refuses its new copy): the close
// says nothing of it.
TEST_F(CloseSavesFrameTest, FilesThatAlreadyHoldTheirContentsAreNotTold) {
  ASSERT_NO_FATAL_FAILURE(OpenAndClose(""));
  ASSERT_NO_FATAL_FAILURE(OpenAndClose({"ALARM.SET.new", "DEALLIST.SET.new", "LASTPAGE.DAT.new"}));
  EXPECT_EQ(boxes.size(), 1u) << "only the close question";
}

}  // namespace
