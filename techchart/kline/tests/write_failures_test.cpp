// What the user sees when a write cannot reach its file, for each kind of
// writer the program has up to its charts: a dialog says so and stays open
// with the user's values, nothing acts as if the change were taken, a save
// the program makes on its own says so once a run, and the file stays as it
// was. Unwritable is either a folder standing where the file should be, or a
// disk refusing to replace, create or delete the file, as a read-only folder
// does even for a user who may write anywhere.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "feed/login/session_credentials.h"
#include "feed/login/tests/login_test_support.h"
#include "formula/dialogs/input_text_dlg.h"
#include "formula/store/index_manager.h"
#include "formula/store/store_messages.h"
#include "foundation/windows/ewnd.h"
#include "marketdata/bars/cycle_order.h"
#include "marketdata/blocks/block_group.h"
#include "marketdata/custom_messages.h"
#include "marketdata/hotkey_table.h"
#include "marketdata/instruments/time_zones.h"
#include "marketdata/not_saved_notice.h"
#include "marketdata/util_data.h"
#include "platform/testing/process/refused_files.h"
#include "shell/commands/set_hotkey_dlg.h"
#include "shell/dialogs/cycle_order_dialog.h"
#include "shell/dialogs/page_manager.h"
#include "shell/dialogs/quote_option_dlg.h"
#include "shell/dialogs/tests/shell_dialog_fixture.h"
#include "shell/entry/block_catalogue.h"
#include "shell/entry/user_files.h"
#include "shell/frame/handlers/quote_cycling.h"
#include "shell/frame/window/messages.h"
#include "shell/page/index.h"
#include "shell/page/save.h"
#include "shell/page/tests/page_name_answer.h"
#include "shell/view/child_view.h"
#include "techchart/kline/tests/kline_fixture.h"
#include "techchart/kline/tests/placed_line.h"
#include "views/quotelist/column_schemes.h"
#include "views/quotelist/tests/column_editor_hand.h"

namespace kxtest {
namespace {

using logintest::ClickOn;
using logintest::Top;
using logintest::TypeInto;

// The same string answers the page name prompt and is later compared with PageFile(), so both must
// keep this exact relative spelling.
constexpr char kOwnPage[] = "..\\cfg\\user\\mine.ppg";
constexpr char kUserBlocks[] = "..\\cfg\\user\\blocks.ini";
// Expected boxes are spelled "caption|text", as Told() joins them. The comparison is exact, so the
// blanks at the end of a text belong to it.
constexpr char kSettingNotSavedBox[] = "错误|设置文件无法写入，这项设置没有保存。  ";
constexpr char kPageNotSavedBox[] = "错误|页面文件无法写入，页面没有保存。  ";
constexpr char kIndexNotSavedBox[] = "错误|页面目录文件无法写入，页面目录的修改没有保存。  ";

// Stands in for the main frame: counts the chart-properties notices.
class FrameStandIn : public EWnd {
 public:
  // Publishing the handle in gMainFrameWnd lets chart code that notifies the main frame reach this
  // window. It has to exist before the row's gesture runs.
  FrameStandIn() {
    Create(0, WS_POPUP, 0, 0, 10, 10, nullptr);
    gMainFrameWnd = Handle();
  }
  // The global handle is cleared before the window goes, so nothing that runs during Destroy()
  // finds a dying window in gMainFrameWnd.
  ~FrameStandIn() override {
    gMainFrameWnd = nullptr;
    Destroy();
  }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    // The notice is counted and still handed on, so the window otherwise behaves as a plain EWnd.
    if (msg == WM_CHART_PROPS_CHANGED) ++propsChanged;
    return EWnd::WindowProc(msg, wParam, lParam);
  }
  int propsChanged = 0;
};

// How the file is made unwritable.
enum class Unwritable { kFolderInItsPlace, kRefusingDisk };

// Adds to the chart fixture the resetting of the globals that the rows change: notices already
// told, page hooks, block group, session account, column tables and hot keys. A row that touches
// another global needs its reset in TearDown too.
class WriteFailureTest : public TechFormTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base's SetUp returns only from that function; the wrapper makes this
    // one stop as well.
    ASSERT_NO_FATAL_FAILURE(TechFormTest::SetUp());
    gPageCount = 0;
  }
  void TearDown() override {
    drive::ExpectNoMessageBox();
    // Some notices are given once a run and remembered in globals. Forgetting them here keeps a
    // later test from missing a box because this one has already shown it.
    ForgetNotSavedTold();
    ForgetLineFileNotice();
    ForgetChartSettings();
    // The hooks are set by AnswerPageName and by the closing-page row. Left in place they would
    // answer for pages of the next test.
    gChoosePageName = nullptr;
    gAutoSavePage = nullptr;
    gPageCount = 0;
    // The block row allocates the group. If that row was not reached the pointer may be null,
    // which delete accepts; setting it to null afterwards prevents a second delete.
    delete gBlockGroup;
    gBlockGroup = nullptr;
    SetSessionCredentials("", "");
    ResetColumnTables();
    LoadHotKeys();
    // The base goes last, so the resets above still run within the surroundings its SetUp made.
    TechFormTest::TearDown();
  }
  // Each box as "caption|text".
  std::vector<std::string> Told() const {
    // Boxes come in the order the fixture recorded them, so comparing the whole vector checks
    // wording, order and number at once: a box too many fails like a missing one.
    std::vector<std::string> told;
    for (const auto& box : boxes) told.push_back(box.caption + "|" + box.text);
    return told;
  }
  // A chart in a page saved into its own file.
  void OpenOwnPage() {
    // A failed ASSERT leaves only this helper. The loop runs a row's preparation under
    // ASSERT_NO_FATAL_FAILURE, which then ends the test.
    ASSERT_NE(view = OpenKLine(), nullptr);
    AnswerPageName("mine", kOwnPage);
    // Saving under the answered name ties the page to kOwnPage, so a later kSavePage goes to that
    // file, the one the row makes unwritable.
    ASSERT_EQ(page->SavePage(kSavePageAs), SavePageResult::kSaved);
  }

  // Set by a row's preparation and read by its gesture. The lambdas capture this and not the
  // pointer, so they see the chart opened last.
  TTechForm* view = nullptr;
};

// The K-line chart's "属性" with "分钟线只显示当日数据" ticked and OK pressed.
void TickTodayOnlyAndPressOk(TTechForm& view, FrameStandIn& frame) {
  // The dialog is modal, so the checks run as two script steps inside its loop: the first ticks
  // and presses OK, the second looks at what the refused write left. Both flags start false, so a
  // step that never ran or found no dialog fails the expectations below.
  bool stayedTicked = false, stayedOpen = false;
  logintest::DialogScript script({[&] {
                                    auto* dialog = Top<TQuoteOptionDlg>();
                                    ASSERT_NE(dialog, nullptr);
                                    ClickOn(dialog->XPCheckBox1);
                                    ClickOn(dialog->XPButton1);
                                  },
                                  [&] {
                                    // After OK's box: the dialog is still there, as the user left it.
                                    auto* dialog = Top<TQuoteOptionDlg>();
                                    stayedOpen = dialog != nullptr;
                                    // With the dialog gone there is nothing to click; stayedOpen
                                    // is already false and reports it.
                                    if (!dialog) return;
                                    stayedTicked = dialog->XPCheckBox1->Checked();
                                    // Leaves the dialog by its other button so that the modal call
                                    // inside NPropertyClick can return.
                                    ClickOn(dialog->XPButton2);
                                  }});
  // The script runs a form, but the property dialog is created inside the view's own click
  // handler. This wrapper's ShowModal calls that handler, which puts the dialog's modal loop under
  // the script.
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
  // A notice here would mean charts were told to take up a setting that the file does not hold.
  EXPECT_EQ(frame.propsChanged, 0);
}

TEST_F(WriteFailureTest, EachWriterKindTellsTheUserAndKeepsWhatWasThere) {
  // One case of the table. The loop calls before while the file is writable, notes the file's
  // bytes, makes it unwritable, calls act and compares the boxes with told. Rows share one test
  // and one set of globals, so a row prepares what it depends on.
  struct Row {
    const char* writer;
    std::string file;  // program path of the file the writer changes
    Unwritable how;
    std::function<void()> before;  // what stands before the write, written while the file is writable
    std::function<void(FrameStandIn&)> act;  // the user's gesture, and what the user still sees after it
    std::vector<std::string> told;
  };
  // Paths and expected texts are worked out here, before the first row runs, so the user folder
  // must already be set. The lambdas run later, in table order.
  const Row rows[] = {
      {"a dialog's OK (the K-line chart's properties)", UserFile(kDefUiIni).path, Unwritable::kFolderInItsPlace,
       [this] { ASSERT_NE(view = OpenKLine(), nullptr); },
       [this](FrameStandIn& frame) { TickTodayOnlyAndPressOk(*view, frame); },
       {"错误|设置文件无法写入，设置没有全部保存。  "}},
      {"a chart's menu tick (副图反转), clicked twice", UserFile(kUserSettingIni).path, Unwritable::kRefusingDisk,
       [this] { ASSERT_NE(view = OpenKLine(), nullptr); },
       [this](FrameStandIn&) {
         // The item starts ticked. Unticking it meets the refused write and gives the not-saved
         // box; ticking it again brings the question about enabling the reversal. Two clicks thus
         // give two boxes, but the failed write is told once.
         view->N39Click();
         EXPECT_FALSE(view->N39->Checked());
         view->N39Click();
         EXPECT_TRUE(view->N39->Checked()) << "the tick is as the user left it";
       },
       {kSettingNotSavedBox, "提示|坐标反转尚未启用。是否现在启用？  "}},
      {"a save the program makes on its own (the time zone), tried twice", UserFile(kUserSettingIni).path,
       Unwritable::kFolderInItsPlace, nullptr,
       [](FrameStandIn&) {
         // Two entries allow two different choices, 1 and then 0, so a write is due twice while
         // told holds one box.
         TIMEZONES zones{};
         zones.count = 2;
         SelectTimeZone(zones, 1);
         SelectTimeZone(zones, 0);
       },
       {"错误|设置文件无法写入，时区没有保存。  "}},
      {"the login's chosen server and proxy", UserFile(kUserServerIni).path, Unwritable::kRefusingDisk,
       [] { logintest::WriteServers({{"甲", "10.0.0.1"}, {"乙", "10.0.0.2"}}); },
       [](FrameStandIn&) {
         // The fake steps record login attempts, so the empty list further down proves that
         // pressing the login button stopped at the failed write.
         logintest::FakeLogin login;
         TClientRight dialog(nullptr, 0, login.Steps());
         bool stayed = false;
         std::string user;
         logintest::DialogScript script({[&] {
                                           TypeInto(dialog.Edit1, "trader");
                                           ClickOn(dialog.Button1);
                                         },
                                         [&] {
                                           // Read inside the script while the dialog is up; the
                                           // next click closes it. An enabled Button1 shows that
                                           // the user can try again.
                                           stayed = dialog.Visible() && dialog.Button1->Enabled();
                                           user = dialog.Edit1->Text().c_str();
                                           ClickOn(dialog.Button2);
                                         }});
         // The result comes from Button2 in the second step. A login that went through would have
         // ended the dialog with another result.
         EXPECT_EQ(script.Run(&dialog), kLoginQuit);
         EXPECT_TRUE(login.attempts.empty()) << "no login with settings the files do not hold";
         EXPECT_TRUE(stayed);
         EXPECT_EQ(user, "trader");
       },
       {"错误|设置文件无法写入，所选的服务器和代理设置没有保存，无法用它们登录。  "}},
      {"the saved password, after a change of password", UserFile(kUserServerIni).path, Unwritable::kRefusingDisk,
       [] {
         // These entries are written while the file is writable, so they are part of the bytes
         // noted before the gesture: the old password must still be there at the end.
         EXPECT_TRUE(WritePrivateProfileStringA("Server", "UserName", "trader", UserFile(kUserServerIni).path));
         EXPECT_TRUE(WritePrivateProfileStringA("Server", "Password", "secret", UserFile(kUserServerIni).path));
         SetSessionCredentials("", "");  // the run logged in with the saved account
       },
       [](FrameStandIn&) {
         // The password of the session changes in memory although the file refuses it, which is
         // why the box asks for the new one at the next login.
         ReplaceSessionPassword("fresh");
         EXPECT_STREQ(SessionPassword(), "fresh") << "the run goes on with the new password";
       },
       {"错误|设置文件无法写入，保存的仍是旧密码，下次登录时请输入新密码。  "}},
      {"保存页面 into the page's own file, twice", kOwnPage, Unwritable::kRefusingDisk, [this] { OpenOwnPage(); },
       [this](FrameStandIn&) {
         // A save the user asks for reports its failure each time, so two calls give two boxes.
         // The closing-page row differs: there the program saves by itself and tells once.
         EXPECT_EQ(page->SavePage(kSavePage), SavePageResult::kFailed);
         EXPECT_EQ(page->SavePage(kSavePage), SavePageResult::kFailed);
         // A failed save must not detach the page from its file, or the next save would go
         // elsewhere.
         EXPECT_STREQ(page->PageFile().c_str(), kOwnPage);
       },
       {kPageNotSavedBox, kPageNotSavedBox}},
      {"the page's own save as it closes, twice", kOwnPage, Unwritable::kRefusingDisk,
       [this] {
         OpenOwnPage();
         // Answering true makes Close() save the page without a question, which is the save this
         // row is about.
         gAutoSavePage = [] { return true; };
       },
       [this](FrameStandIn&) {
         page->Close();
         page->Close();
       },
       {kPageNotSavedBox}},
      {"the page index, at 另存页面 as a new page", std::string(UserFile(kPageIndexFile).path),
       Unwritable::kRefusingDisk,
       [this] {
         ASSERT_NE(view = OpenKLine(), nullptr);
         AnswerPageName("new", "");
       },
       [this](FrameStandIn&) {
         // Only the index file is refused. The page's own file can be written, so the result is
         // kSaved and the single box speaks of the index.
         EXPECT_EQ(page->SavePage(kSavePageAs), SavePageResult::kSaved);
         EXPECT_NE(GetFileAttributesA(page->PageFile().c_str()), INVALID_FILE_ATTRIBUTES) << "the page is saved";
       },
       {kIndexNotSavedBox}},
      {"the page index, at a move in the page manager", std::string(UserFile(kPageIndexFile).path),
       Unwritable::kRefusingDisk,
       [] {
         // Rows before this one save pages and may have left entries, so the index is rebuilt from
         // zero to hold just A and B.
         gPageCount = 0;
         for (const char* name : {"A", "B"}) {
           CPageData& row = gPageIndex[gPageCount++];
           row = CPageData{};
           std::strcpy(row.name, name);
           std::snprintf(row.path, sizeof row.path, "..\\cfg\\user\\page%s.ppg", name);
           // One byte is enough to make the page's file exist on disk, so the entry does not point
           // at nothing.
           WriteBytes(row.path, "x", 1);
         }
         // The order A, B reaches the file before it is refused. The bytes compared at the end are
         // therefore those of the unmoved order.
         EXPECT_TRUE(SavePageIndex());
       },
       [](FrameStandIn&) {
         // Selects the second page, B, moves it with XPButton1 and closes with Button2. B goes
         // from index 1 to 0 in memory, while the file keeps A first.
         shelltest::RunScripted({[] {
                                   auto* dialog = Top<TPageMngr>();
                                   ASSERT_NE(dialog, nullptr);
                                   shelltest::ClickItem(dialog->ListBox1, 1);
                                   ClickOn(dialog->XPButton1);
                                   ClickOn(dialog->Button2);
                                 }},
                                [] {
                                  RunPageManager("");
                                  return 0;
                                });
         ASSERT_EQ(gPageCount, 2);
         EXPECT_STREQ(gPageIndex[0].name, "B") << "the order holds for the run";
       },
       {kIndexNotSavedBox}},
      {"the column editor's OK (scheme names)", UserFile(kUserSettingIni).path, Unwritable::kFolderInItsPlace,
       [] {
         LoadColumnTables(nullptr);
         // Sixteen columns give the editor a last one to drop; 15 afterwards shows that the change
         // holds in memory despite the failed write.
         ColumnTables()->count[0] = 16;
       },
       [](FrameStandIn&) {
         EXPECT_TRUE(RunColumnEditorDroppingTheLastColumn());
         EXPECT_EQ(ColumnTables()->count[0], 15) << "the columns hold for the run";
       },
       {"错误|设置文件无法写入，栏目方案（名称和栏目）没有保存，修改只在本次运行中有效。  "}},
      {"the hot key editor's OK", UserFile("HotKey.ini").path, Unwritable::kRefusingDisk, [] { LoadHotKeys(); },
       [](FrameStandIn&) {
         TSetHotkeyDlg dialog(nullptr);
         dialog.Show();
         // Entries are numbered from 1, so number 60 sits at index 59. Its position field gives
         // the grid row where the editor shows it.
         const int row = gHotKeyTable[60 - 1].position;
         dialog.XPStringGrid1->SetCells(1, row, "CTRL+F5");
         dialog.XPButton1Click();
         // Show() runs no modal loop, so ModalResult can be read straight after the click. Any
         // value but mrNone would have closed the editor in modal use.
         EXPECT_EQ(dialog.ModalResult, mrNone) << "the editor stays open";
         EXPECT_EQ(std::string(dialog.XPStringGrid1->Cells(1, row).c_str()), "CTRL+F5");
       },
       {"错误|快捷键文件无法写入，快捷键没有保存。  "}},
      {"the period order dialog's OK", UserFile(kUserSettingIni).path, Unwritable::kFolderInItsPlace,
       [] {
         // Fills the order backwards: place 0 gets the last code and the last place gets 0, so no
         // code occurs twice. The first three places are shown.
         for (int p = 0; p < kPeriodCodes; ++p) {
           gCycleCodes[p] = static_cast<BYTE>(kPeriodCodes - 1 - p);
           gCycleShown[p] = p < 3;
         }
       },
       [](FrameStandIn&) {
         TCycleOrder dialog(nullptr);
         dialog.Show();
         ClickOn(dialog.XPButton3);
         EXPECT_EQ(dialog.ModalResult, mrNone) << "the dialog stays open";
       },
       {"错误|设置文件无法写入，周期次序没有保存。  "}},
      {"the quote cycling's seconds", kProgramSettingIni, Unwritable::kRefusingDisk, nullptr,
       [](FrameStandIn&) {
         // Declared outside because the callable given to RunScripted returns an int; the dialog's
         // real result is carried out through this variable.
         QuoteCycling after;
         shelltest::RunScripted({[] {
                                   auto* dialog = Top<TInputTextDlg>();
                                   ASSERT_NE(dialog, nullptr);
                                   TypeInto(dialog->Edit1, "30");
                                   ClickOn(dialog->Button1);
                                 }},
                                [&] {
                                  // Starts switched off with 15 seconds. After 30 is typed, on and
                                  // pageTime must both differ from this start, so neither check
                                  // can pass on the old values.
                                  after = RunQuoteCyclingDialog(nullptr, QuoteCycling{false, 15});
                                  return 0;
                                });
         EXPECT_TRUE(after.on);
         EXPECT_EQ(after.pageTime, 30) << "used for the run";
       },
       {"错误|设置文件无法写入，循环显示的时间只用于本次运行。  "}},
      {"the line file, a line drawn twice", UserFile("linerec.dat").path, Unwritable::kRefusingDisk,
       [this] {
         ASSERT_NE(view = OpenKLine(), nullptr);
         view->LoadLines();
       },
       [this](FrameStandIn&) {
         // Each line is followed by its own save, so the file refuses two writes, but told holds
         // one box. Both lines stay, hence the count of 2.
         AddHorizontalLine(*view);
         view->SaveLines();
         AddHorizontalLine(*view);
         view->SaveLines();
         EXPECT_EQ(view->lineCount, 2u) << "the lines stay on the chart";
       },
       {std::string("提示|画线文件 ") + UserFile("linerec.dat").path + " 无法写入，本次对线所作的修改没有保存。  "}},
      {"the indicator store, a user's indicator edited", UserFile(kUserStoreName).path, Unwritable::kRefusingDisk,
       [] {
         CZtIndex* ma = gIndexManager.FindIndex("MA");
         ASSERT_NE(ma, nullptr);
         // Without the system flag the indicator counts as the user's own, so editing it concerns
         // the user's store, the file this row refuses. The successful Save() then puts the
         // unedited formula there.
         ma->flags &= ~kIndexSystem;
         EXPECT_EQ(gIndexManager.Save(), 1);
       },
       [](FrameStandIn&) {
         gIndexManager.FindIndex("MA")->SetFormulaText("M:MA(C,10);");
         EXPECT_EQ(gIndexManager.Save(), 0);
       },
       {std::string(store_msg::kCaptionError) + "|" + store_msg::kSaveWriteFailed}},
      {"a user block, an instrument added", kUserBlocks, Unwritable::kRefusingDisk,
       [] {
         // A file with one empty block, so the count of 1 after the gesture can come only from the
         // added instrument.
         const std::string empty = "[FileInfo]\r\nVersion=1\r\n\r\n[我的板块]\r\n";
         WriteBytes(kUserBlocks, empty.data(), empty.size());
         // Created after the file is written, so that the block can be found by name. TearDown
         // deletes the group.
         gBlockGroup = new TBlockGroup;
       },
       [](FrameStandIn&) {
         BLOCKINFO* block = gBlockGroup->FindBlockByName("我的板块");
         ASSERT_NE(block, nullptr);
         AppendInstrumentToBlock(block->blockId, STKPTR(kFutures, 0, 0).Packed());
         EXPECT_EQ(block->memberCount, 1) << "the block holds it for the run";
       },
       {std::string("错误|板块文件 ") + kUserBlocks + " 无法写入，对板块的修改没有保存。  "}},
      {"the colours and fonts a first start writes", UserFile(kUserSettingIni).path, Unwritable::kRefusingDisk,
       [] { EXPECT_TRUE(WritePrivateProfileStringA("Path", "UserPath", gUserDir, "..\\CFG\\UserPath.INI")); },
       [](FrameStandIn&) { StartUserSettings(); },
       {"错误|设置文件无法写入，颜色和字体没有保存。  "}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.writer);
    if (row.before) ASSERT_NO_FATAL_FAILURE(row.before());
    // Cleared after the preparation, so that boxes from opening charts or saving pages do not
    // count as told by the gesture.
    boxes.clear();
    // Without this a notice given in an earlier row would keep this row silent, since such notices
    // come once a run.
    ForgetNotSavedTold();
    ForgetLineFileNotice();
    // Taken after the preparation and before the file becomes unwritable. An absent file reads as
    // "<missing>", which the restoring step below relies on.
    const std::string was = ReadBytes(row.file);
    {
      // The refusal lasts until the end of this block. It is declared before the frame, so it also
      // covers the frame's destruction, and it is lifted before the file is read again.
      std::optional<platform::testing::RefusedFiles> refused;
      if (row.how == Unwritable::kRefusingDisk) {
        refused.emplace(std::vector<std::string>{row.file});
      } else {
        (void)DeleteFileA(row.file.c_str());  // may be absent
        // A folder cannot be created while a file has its name, hence the deletion before it. From
        // here on, opening the path as a file fails.
        ASSERT_TRUE(CreateDirectoryA(row.file.c_str(), nullptr));
      }
      FrameStandIn frame;
      row.act(frame);
    }
    EXPECT_EQ(Told(), row.told);
    if (row.how == Unwritable::kFolderInItsPlace) {
      // The attributes must equal the folder flag alone, so a writer that replaced the folder or
      // changed its attributes is caught.
      EXPECT_EQ(GetFileAttributesA(row.file.c_str()), FILE_ATTRIBUTE_DIRECTORY);
      // RemoveDirectoryA refuses a folder that is not empty, so this also shows that nothing was
      // written inside it.
      ASSERT_TRUE(RemoveDirectoryA(row.file.c_str()));
      // Puts the file back for the following rows. If there was none before, the path stays empty.
      if (was != "<missing>") WriteBytes(row.file, was.data(), was.size());
    } else {
      EXPECT_EQ(ReadBytes(row.file), was) << "the file is as it was";
    }
  }
}

}  // namespace
}  // namespace kxtest
