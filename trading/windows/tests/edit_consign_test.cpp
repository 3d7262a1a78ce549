/*
 * Drives the dialog that keeps the list of order programs, and the smaller one that edits a single
 * entry, against a TRADING.INI in a temporary folder. Most tests put a lambda in runOption in
 * place of the modal settings dialog, call the button handlers directly, then read back the INI
 * keys, the list box and the recorded message texts. The settings path is relative to the current
 * folder, so the fixture has to make bin current before a dialog is built. Message boxes go to a
 * responder that records the text and returns the fixture's answer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/testing/process/temp_dir.h"
#include "platform/vcl/controls/tests/vcl_test_support.h"
#include "platform/win/shell/dialogs.h"
#include "platform/win/shell/file_dialogs.h"
#include "trading/windows/edit_consign_dlg.h"

namespace kxtest {
namespace {

namespace fs = std::filesystem;

// The default "?" tells a missing key from one that is present but empty, so a check against ""
// proves that the key was written empty. The buffer has room for the longest paths used below,
// 1024 characters.
std::string Key(const char* key) {
  char value[2048] = {};
  GetPrivateProfileStringA("CONSIGN", key, "?", value, sizeof value, "..\\CFG\\TRADING.INI");
  return value;
}

class EditConsignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(fs::path(folder.path()) / "bin");
    fs::create_directories(fs::path(folder.path()) / "CFG");
    fs::current_path(fs::path(folder.path()) / "bin");
    platform::SetMessageBoxResponder([this](const char* text, const char*, UINT) {
      boxes.push_back(text);
      return answer;
    });
  }
  void TearDown() override {
    // The responder captured this fixture, so it is removed before the fixture goes away.
    platform::SetMessageBoxResponder({});
    fs::current_path(folder.path());
  }
  // The settings dialog answered with `name` and `path`; records the preset.
  void Answer(TEditConsignDlg& dialog, std::string name, std::string path) {
    // The strings are captured by value because the lambda runs later, when the dialog's button is
    // clicked. Returning true stands for OK but does not go through TDealOption::Button2Click, so
    // that dialog's own field checks are not run here.
    dialog.runOption = [this, name, path](TDealOption& option) {
      presets.push_back(option.Edit2->Text().c_str());
      option.Edit2->SetText(name.c_str());
      option.Edit1->SetText(path.c_str());
      return true;
    };
  }

  platform::ScopedTempDir folder;
  std::vector<std::string> boxes;
  std::vector<std::string> presets;
  int answer = IDYES;
};

TEST_F(EditConsignTest, NewModifyDeleteRoundTrip) {
  EXPECT_TRUE(WritePrivateProfileStringA("CONSIGN", "Name0", "手写", "..\\CFG\\TRADING.INI"));  // a name without a path
  TEditConsignDlg dialog(nullptr);
  // The entry without a path is not listed, and its slot counts as free: the first new program
  // below overwrites it, which the check of Name0 shows.
  EXPECT_EQ(dialog.ListBox1->Count(), 0);
  for (int n = 0; n < 4; ++n) {
    Answer(dialog, "程序" + std::to_string(n), "client" + std::to_string(n));
    dialog.Button1Click();
  }
  // Presets count from 1 while the keys count from 0, so the program stored under Name2 was
  // offered as number 3.
  EXPECT_EQ(presets, (std::vector<std::string>{"下单程序 1", "下单程序 2", "下单程序 3", "下单程序 4"}));
  EXPECT_EQ(dialog.ListBox1->Count(), 4);
  EXPECT_FALSE(dialog.Button1->Enabled()) << "four programs: no new one";
  char full[1024];
  // Resolved against bin, the current folder, just as the dialog has to resolve it.
  GetFullPathNameA("client2", sizeof full, full, nullptr);
  EXPECT_EQ(Key("Exe2"), full) << "stored as a full path";
  EXPECT_EQ(Key("Name0"), "程序0");
  EXPECT_TRUE(dialog.Changed());

  dialog.ListBox1->SetItemIndex(1);
  Answer(dialog, "改名", "client1");
  dialog.Button2Click();
  EXPECT_EQ(Key("Name1"), "改名");

  // With all four slots filled, row 2 is also slot 2. Deleting it asks first, and the fixture's
  // default answer is yes.
  dialog.ListBox1->SetItemIndex(2);
  dialog.Button4Click();
  EXPECT_EQ(boxes, std::vector<std::string>{"删除下单程序 程序2 ？  "});
  // The slot is emptied in place. The later entry does not move down, or this key would now read
  // 程序3.
  EXPECT_EQ(Key("Name2"), "");
  EXPECT_EQ(Key("Exe2"), "");
  EXPECT_EQ(dialog.ListBox1->Count(), 3);
  EXPECT_TRUE(dialog.Button1->Enabled());
  Answer(dialog, "新的", "client9");
  dialog.Button1Click();
  EXPECT_EQ(Key("Name2"), "新的") << "the emptied slot is filled";
}

// A new, changed or deleted program the settings file cannot take (a folder
// stands where it goes) is told, after whatever the dialog asked first.
TEST_F(EditConsignTest, AChangeTheFileCannotTakeIsTold) {
  const std::string file = "..\\CFG\\TRADING.INI", away = file + ".away";
  const struct Case {
    const char* what;
    // A pointer to the handler lets one loop body run all three changes. Deleting expects two
    // boxes, the question and then the failure; the others expect the failure alone.
    void (TEditConsignDlg::*click)();
    size_t boxes;
  } cases[] = {{"new", &TEditConsignDlg::Button1Click, 1},
               {"modify", &TEditConsignDlg::Button2Click, 1},
               {"delete", &TEditConsignDlg::Button4Click, 2}};
  EXPECT_TRUE(WritePrivateProfileStringA("CONSIGN", "Name0", "程序", file.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringA("CONSIGN", "Exe0", "C:\\client.exe", file.c_str()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The dialog is built while the file is still readable, so it has its one entry and only the
    // later write fails.
    TEditConsignDlg dialog(nullptr);
    ASSERT_EQ(dialog.ListBox1->Count(), 1);
    dialog.ListBox1->SetItemIndex(0);
    ASSERT_TRUE(MoveFileA(file.c_str(), away.c_str()));
    ASSERT_TRUE(CreateDirectoryA(file.c_str(), nullptr));
    // A file inside keeps the folder from being removed as an empty one, so the write cannot
    // succeed by clearing it away.
    std::ofstream(fs::path(folder.path()) / "CFG" / "TRADING.INI" / "x") << "x";
    Answer(dialog, "改名", "client2");
    boxes.clear();
    (dialog.*c.click)();
    ASSERT_EQ(boxes.size(), c.boxes);
    EXPECT_EQ(boxes.back(), "交易设置文件无法写入，对下单程序的修改没有保存。  ");
    // The inner file goes first, since RemoveDirectoryA takes only an empty folder. The settings
    // file can then move back for the next case.
    ASSERT_TRUE(DeleteFileA((file + "\\x").c_str()));
    ASSERT_TRUE(RemoveDirectoryA(file.c_str()));
    ASSERT_TRUE(MoveFileA(away.c_str(), file.c_str()));
    EXPECT_EQ(Key("Name0"), "程序") << "the file as it was";
  }
}

// One click reports both empty fields, the name first, instead of stopping at the first.
// ModalResult left at mrNone is what keeps a modal form open.
TEST_F(EditConsignTest, EmptyFieldsKeepTheSettingsDialogOpen) {
  TDealOption option(nullptr);
  option.Button2Click();
  EXPECT_EQ(boxes, (std::vector<std::string>{"请指定交易名称。  ", "请指定下单程序。  "}));
  EXPECT_EQ(option.ModalResult, mrNone);
  option.Edit2->SetText("甲");
  option.Edit1->SetText("a.exe");
  option.Button2Click();
  EXPECT_EQ(option.ModalResult, mrOk);
}

// A name or path of blanks only is no name or path, and blanks around either
// are not kept (the file would not give them back).
TEST_F(EditConsignTest, BlanksAroundANameOrPathAreNotTaken) {
  const struct {
    const char* name;
    const char* path;
    std::vector<std::string> boxes;
    const char* listed;  // null: nothing written
  } cases[] = {
      {"   ", "a.exe", {"请指定交易名称。  "}, nullptr},
      {"甲", "  ", {"请指定下单程序。  "}, nullptr},
      {" 甲 ", " a.exe ", {}, "甲"},
  };
  char full[1024];
  // The expected path is built from the name without blanks, so a blank kept in Exe0 would show as
  // a difference.
  GetFullPathNameA("a.exe", sizeof full, full, nullptr);
  for (const auto& c : cases) {
    // Slot 0 is emptied before each case, so no case depends on what another one stored.
    EXPECT_TRUE(WritePrivateProfileStringA("CONSIGN", "Name0", "", "..\\CFG\\TRADING.INI"));
    EXPECT_TRUE(WritePrivateProfileStringA("CONSIGN", "Exe0", "", "..\\CFG\\TRADING.INI"));
    boxes.clear();
    TEditConsignDlg dialog(nullptr);
    // Unlike Answer, this runs the settings dialog's own OK handler, so its checks decide whether
    // the list dialog sees an accepted or an abandoned edit.
    dialog.runOption = [&](TDealOption& option) {
      option.Edit2->SetText(c.name);
      option.Edit1->SetText(c.path);
      option.Button2Click();
      return option.ModalResult == mrOk;
    };
    dialog.Button1Click();
    EXPECT_EQ(boxes, c.boxes) << c.name;
    EXPECT_EQ(dialog.ListBox1->Count(), c.listed ? 1 : 0) << c.name;
    if (!c.listed) continue;
    EXPECT_EQ(std::string(dialog.ListBox1->Items()->Strings(0).c_str()), c.listed);
    EXPECT_EQ(Key("Exe0"), full);
  }
}

// What the dialogs say of a path longer than the trading menu runs.
const std::string kTooLong = "下单程序路径太长，不能超过 1023 个字符。  ";

// A full path of `length` characters in the current folder.
std::string PathOfLength(size_t length) {
  char folder[1024];
  const DWORD used = GetFullPathNameA("x", sizeof folder, folder, nullptr);
  EXPECT_GT(used, 1u);
  // The returned length leaves out the terminator, so dropping one more character removes the "x"
  // and keeps the folder with its separator. Filling up to length - 4 and adding ".exe" gives the
  // exact length: for 1023, 1019 characters and then 4. The length must exceed the folder's own by
  // more than 4, or resize would cut the folder.
  std::string path(folder, used - 1);
  path.resize(length - 4, 'a');
  return path + ".exe";
}

// Modifying a program keeps its path whole up to what the trading menu runs;
// a longer one is refused with a message and nothing is written.
TEST_F(EditConsignTest, ModifyKeepsAPathWholeOrRefusesItWithAMessage) {
  const struct {
    size_t length;
    bool kept;
  } cases[] = {{316, true}, {1023, true}, {1024, false}};
  // The lengths 1023 and 1024 sit on either side of the limit, and 316 is already past the usual
  // Windows MAX_PATH of 260.
  for (const auto& c : cases) {
    const std::string path = PathOfLength(c.length);
    EXPECT_TRUE(WritePrivateProfileStringA("CONSIGN", "Name0", "期货", "..\\CFG\\TRADING.INI"));
    EXPECT_TRUE(WritePrivateProfileStringA("CONSIGN", "Exe0", path.c_str(), "..\\CFG\\TRADING.INI"));
    TEditConsignDlg dialog(nullptr);
    dialog.ListBox1->SetItemIndex(0);
    std::string shown;
    // No field check runs in this lambda, so the refusal at 1024 has to come from the list dialog
    // itself.
    dialog.runOption = [&](TDealOption& option) {  // only the name changes
      shown = option.Edit1->Text().c_str();
      option.Edit2->SetText("改名");
      return true;
    };
    boxes.clear();
    dialog.Button2Click();
    EXPECT_EQ(shown, path) << c.length;
    // This holds for the refused case too, because the old entry is left whole, name and path.
    EXPECT_EQ(Key("Exe0"), path) << c.length;
    EXPECT_EQ(Key("Name0"), c.kept ? "改名" : "期货") << c.length;
    EXPECT_EQ(boxes, c.kept ? std::vector<std::string>{} : std::vector<std::string>{kTooLong}) << c.length;

    // The settings dialog's OK is tried on its own with the same path and must draw the line at
    // the same length.
    TDealOption option(nullptr);
    option.Edit2->SetText("甲");
    option.Edit1->SetText(path.c_str());
    boxes.clear();
    option.Button2Click();
    EXPECT_EQ(option.ModalResult, c.kept ? mrOk : mrNone) << c.length;
    EXPECT_EQ(boxes, c.kept ? std::vector<std::string>{} : std::vector<std::string>{kTooLong}) << c.length;
  }
}

// "浏览" takes a program deeper than 259 characters too.
TEST_F(EditConsignTest, BrowsingTakesADeepPath) {
  // The part below the temporary folder is 1 + 120 + 1 + 120 + 1 + 10 = 253 characters. The
  // assertion further down makes sure the folder's own path takes the total past 259.
  const fs::path deep = fs::path(folder.path()) / std::string(120, 'd') / std::string(120, 'e') / "client.exe";
  fs::create_directories(deep.parent_path());
  { std::ofstream(deep) << "x"; }
  platform::SetFileDialogResponder([&](const platform::FileDialogRequest&) {
    return platform::FileDialogAnswer{deep.string(), 0};
  });
  TDealOption option(nullptr);
  option.Button1Click();
  platform::SetFileDialogResponder({});
  const std::string chosen = option.Edit1->Text().c_str();
  ASSERT_GT(chosen.size(), 259u);
  // The last 11 characters are the separator and the file name, which a cut path would have lost.
  EXPECT_EQ(chosen.substr(chosen.size() - 11), "\\client.exe");
}

// A pick longer than the dialog's buffer is not dropped in silence: the user
// hears why, as on OK, and the path typed before stays.
TEST_F(EditConsignTest, BrowsingAPathTooLongToShowSaysWhy) {
  // Shown means only that the pick fits the edit. A path of 1024 characters appears there, yet OK
  // refuses it, as the test of modifying shows.
  const struct {
    size_t length;
    bool shown;
  } cases[] = {{1024, true}, {1025, false}, {4000, false}};
  for (const auto& c : cases) {
    // One slash, length - 5 letters and the 4 characters of ".exe" add up to the wanted length.
    const std::string pick = "/" + std::string(c.length - 5, 'p') + ".exe";
    platform::SetFileDialogResponder([&](const platform::FileDialogRequest&) {
      return platform::FileDialogAnswer{pick, 0};
    });
    TDealOption option(nullptr);
    option.Edit1->SetText("before.exe");
    boxes.clear();
    option.Button1Click();
    platform::SetFileDialogResponder({});
    // The 10 is the length of "before.exe", the text that must survive a refused pick.
    EXPECT_EQ(option.Edit1->Text().Length(), c.shown ? static_cast<int>(c.length) : 10) << c.length;
    EXPECT_EQ(boxes, c.shown ? std::vector<std::string>{} : std::vector<std::string>{kTooLong}) << c.length;
  }
}

// Esc ends either dialog as its closing button does, from an edit or the list.
TEST_F(EditConsignTest, EscClosesBothDialogs) {
  TDealOption option(nullptr);
  // ShowModal does not return while the form is open, so the key has to be pressed from inside,
  // once the form is shown.
  option.OnShow = [&](TObject*) {
    option.Edit2->SetFocus();
    platform::testing::KeyPress(option.Edit2->Handle(), VK_ESCAPE);
  };
  EXPECT_EQ(vcl_test::ShowModalBounded(&option), mrCancel);
  TEditConsignDlg list(nullptr);
  list.OnShow = [&](TObject*) {
    list.ListBox1->SetFocus();
    platform::testing::KeyPress(list.ListBox1->Handle(), VK_ESCAPE);
  };
  EXPECT_NE(vcl_test::ShowModalBounded(&list), mrAbort) << "still open";
}

}  // namespace
}  // namespace kxtest
