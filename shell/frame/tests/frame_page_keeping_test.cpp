// What the frame keeps for the user across page changes, closes and starts:
// a page of the user's own is saved in place before another page opens and
// when the frame closes; the close question closes only once the page was
// saved; the window state and the status bar come back as they were left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "controls/custom/owner_draw_panel.h"
#include "formula/store/index_manager.h"
#include "foundation/files/file_io.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/input/longest_names.h"
#include "platform/testing/input/menu_driver.h"
#include "shell/dialogs/page_manager.h"
#include "shell/dialogs/tests/shell_dialog_fixture.h"
#include "shell/entry/user_files.h"
#include "shell/frame/main_frame.h"
#include "shell/frame/bars/status_bar.h"
#include "shell/frame/tests/connected_frame.h"
#include "shell/menus/tests/frame_menu_bar_driver.h"
#include "shell/page/file_names.h"
#include "shell/page/index.h"
#include "shell/page/multi_view_main.h"
#include "shell/page/save.h"
#include "shell/view/defaults.h"
#include "shell/view/registry.h"

namespace {

using namespace shelltest;

constexpr int kBoundMs = 20000;
constexpr char kPageName[] = "早盘";

// A quote list that shows its record; a page of such cells has no blank cell.
class ListView : public TMultiViewChild {
 public:
  ListView(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData, ViewHistory* history)
      : TMultiViewChild(page, cellData, history) {
    if (record)
      Attr = record->attr;
    else
      SetViewAttrDefaults(VIEW_KIND_REPORT, &Attr);
  }
  static TMultiViewChild* Make(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                               ViewHistory* history) {
    return new ListView(page, record, cellData, history);
  }
};

// What the page manager answers when the user names the page: a new page
// under kPageName, a cancel, or a row whose file cannot be written.
enum class NameAnswer { kNewPage, kCancel, kUnwritable };
NameAnswer gNameAnswer = NameAnswer::kNewPage;
const char* gPageName = kPageName;
int gNamesAsked = 0;

bool ChooseName(PageNameChoice& choice) {
  ++gNamesAsked;
  if (gNameAnswer == NameAnswer::kCancel) return false;
  std::snprintf(choice.page.name, sizeof choice.page.name, "%s", gPageName);
  if (gNameAnswer == NameAnswer::kUnwritable)
    std::snprintf(choice.page.path, sizeof choice.page.path, "%s", "..\\missing\\ztpage9.ppg");
  return true;
}

class FramePageKeepingTest : public DialogTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DialogTest::SetUp());
    kxtest::InstallSystemStore();
    RegisterViewKind(VIEW_KIND_REPORT, ListView::Make);
    gNameAnswer = NameAnswer::kNewPage;
    gPageName = kPageName;
    gNamesAsked = 0;
  }
  void TearDown() override {
    if (frame) kxtest::CloseConnectedFrame(frame);
    RegisterViewKind(VIEW_KIND_REPORT, nullptr);
    DialogTest::TearDown();
  }
  void Open() {
    kxtest::OpenConnectedFrame(frame, kBoundMs, false);
    gChoosePageName = ChooseName;
    boxes.clear();
  }
  // The frame closed as the user closes it, answering its questions with `answers`.
  bool CloseFrame() {
    frame->Close();
    EXPECT_TRUE(drive::PumpUntilIdle());
    return !frame->Visible();
  }
  void Restart() {
    answers = {IDYES};
    ASSERT_TRUE(CloseFrame());
    kxtest::CloseConnectedFrame(frame);
    Open();
  }
  // The active cell split, the new cell made a quote list.
  void SplitActive(int split) {
    TMultiViewMain* page = frame->Page();
    page->SplitView(page->ActiveView(), split);
    ViewRecord list;
    SetViewAttrDefaults(VIEW_KIND_REPORT, &list.attr);
    for (TMultiViewChild* view : std::vector<TMultiViewChild*>(page->Views()))
      if (view->Attr.kind == VIEW_KIND_NONE) page->ReplaceView(*view->Cell(), list, false);
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  void ChoosePage(const char* caption) {
    ASSERT_TRUE(ChooseFromFrameMenuBar(*frame, {"页面", "导入页面(&I)", caption})) << caption;
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  size_t Cells() const { return frame->Page()->Views().size(); }

  TMFrame* frame = nullptr;
};

TEST_F(FramePageKeepingTest, AUsersPageKeepsItsSplitsAcrossPageChangesAndRestarts) {
  Open();
  ASSERT_EQ(frame->Page()->SavePage(kSavePageAs), SavePageResult::kSaved);
  const std::string own = frame->Page()->PageFile().c_str();
  ASSERT_NE(own, "Default");
  SplitActive(kSplitRight);
  ASSERT_EQ(Cells(), 2u);

  ChoosePage("默认页面(&D)");
  ASSERT_EQ(std::string(frame->Page()->PageFile().c_str()), "Default");
  ChoosePage(kPageName);
  ASSERT_EQ(std::string(frame->Page()->PageFile().c_str()), own);
  EXPECT_EQ(Cells(), 2u) << "saved before the default page opened";

  SplitActive(kSplitBottom);
  ASSERT_EQ(Cells(), 3u);
  Restart();
  EXPECT_EQ(std::string(frame->Page()->PageFile().c_str()), own);
  EXPECT_EQ(Cells(), 3u) << "saved when the frame closed";
  // The page that came back is the one named and ticked.
  EXPECT_EQ(std::string(frame->StatusPanels().PageTitle()), std::string("▲") + kPageName);
  for (int i = 0; i < frame->ImportPageMenu->Count(); ++i) {
    const TMenuItem* item = frame->ImportPageMenu->Items(i);
    EXPECT_EQ(item->Checked(), std::string(item->Caption().c_str()) == kPageName) << item->Caption().c_str();
  }

  // With "自动保存页面(&A)" off, a change is left unsaved.
  frame->N17->SetChecked(false);
  SplitActive(kSplitRight);
  ChoosePage("默认页面(&D)");
  ChoosePage(kPageName);
  EXPECT_EQ(Cells(), 3u);
  EXPECT_EQ(gNamesAsked, 1) << "a save in place asks for no name";
}

// The page-name box of the status bar shows the list of pages to a click of
// either button, and the page chosen on it opens; a right click never shows
// the frame's own menu there.
TEST_F(FramePageKeepingTest, ThePageNameBoxShowsThePageListToEitherButton) {
  Open();
  ASSERT_EQ(frame->Page()->SavePage(kSavePageAs), SavePageResult::kSaved);
  const std::string own = frame->Page()->PageFile().c_str();
  HWND box = frame->StatusPanels().StatusBox2->Handle();
  struct Case {
    drive::Button button;
    const char* chosen;
    std::string file;
  };
  for (const Case& c : {Case{drive::Button::kRight, "默认页面(&D)", "Default"}, Case{drive::Button::kLeft, kPageName, own},
                        Case{drive::Button::kRight, kPageName, own}}) {
    SCOPED_TRACE(c.button == drive::Button::kRight ? "right" : "left");
    drive::AnswerNextMenu({c.chosen});
    drive::Click(box, 10, 5, c.button);
    ASSERT_TRUE(drive::PumpUntilIdle());
    const std::vector<drive::ShownMenu> shown = drive::LastMenusShown();
    ASSERT_FALSE(shown.empty());
    std::vector<std::string> captions;
    for (const drive::ShownMenuItem& item : shown[0].items)
      if (!item.separator) captions.push_back(item.caption);
    ASSERT_FALSE(captions.empty());
    EXPECT_EQ(captions.front(), "默认页面(&D)") << "the page list";
    EXPECT_NE(std::find(captions.begin(), captions.end(), kPageName), captions.end()) << "the page list";
    EXPECT_EQ(std::string(frame->Page()->PageFile().c_str()), c.file);
  }
}

// "是" to the default page's question closes only once the page was saved:
// a name the user cancels, or a file that cannot be written, leaves the
// program running on the page.
// The status bar shows at most 28 bytes of a long page name, ending on a
// whole character; a name as long as the page dialog takes is shown whole.
TEST_F(FramePageKeepingTest, ALongPageNameIsShownCutBetweenCharacters) {
  const std::string wide = "早盘早盘早盘早盘早盘早盘早盘";  // 28 bytes
  struct Row {
    std::string name, shown;
  };
  std::vector<Row> rows = {{"A" + wide, "A" + wide.substr(0, 26)}};
  for (const auto& longest : drive::LongestNames(kPageNameEditLength)) rows.push_back({longest.kept, longest.kept});
  Open();
  for (const Row& row : rows) {
    gPageName = row.name.c_str();
    ASSERT_EQ(frame->Page()->SavePage(kSavePageAs), SavePageResult::kSaved) << row.name;
    ASSERT_TRUE(drive::PumpUntilIdle());  // the status bar draws the name
    EXPECT_EQ(std::string(frame->StatusPanels().PageTitle()), "▲" + row.shown);
  }
}

TEST_F(FramePageKeepingTest, YesClosesOnlyWhenThePageWasSaved) {
  Open();
  const struct {
    NameAnswer answer;
    bool closes;
  } cases[] = {{NameAnswer::kCancel, false}, {NameAnswer::kUnwritable, false}, {NameAnswer::kNewPage, true}};
  for (const auto& c : cases) {
    gNameAnswer = c.answer;
    answers = {IDYES};
    boxes.clear();
    EXPECT_EQ(CloseFrame(), c.closes) << static_cast<int>(c.answer);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].text, "对默认页面所作的修改不会被保存，是否另存当前页面？  ");
    EXPECT_EQ(boxes.size(), c.answer == NameAnswer::kUnwritable ? 2u : 1u) << "a failed write is told";
  }
}

// A page file whose header holds but whose tree does not opens as the
// default page, from the page menu and at the next start: the status bar and
// the menu then name the default page, not the page that could not be read,
// and its file is set aside whole each time, so that no save takes its place.
TEST_F(FramePageKeepingTest, APageThatCannotBeReadIsShownAsTheDefaultPage) {
  Open();
  ASSERT_EQ(frame->Page()->SavePage(kSavePageAs), SavePageResult::kSaved);
  const std::string own = frame->Page()->PageFile().c_str();
  ChoosePage("默认页面(&D)");
  // The top record's split kind becomes 9, which no layout knows.
  const int file = FileOpen(own.c_str(), "r+b");
  ASSERT_NE(file, -1);
  const DWORD badSplit = 9;
  ASSERT_EQ(FileSeek(file, kPageHeaderSize + offsetof(MVNODE_FILE, split), kFileSeekStart),
            static_cast<LONG>(kPageHeaderSize + offsetof(MVNODE_FILE, split)));
  ASSERT_EQ(FileWrite(file, &badSplit, sizeof badSplit, 1), static_cast<int>(sizeof badSplit));
  FileClose(file);

  const std::string damaged = kxtest::ReadBytes(own);
  for (const bool restart : {false, true}) {
    if (restart) {
      answers = {IDNO};
      ASSERT_TRUE(CloseFrame());
      kxtest::CloseConnectedFrame(frame);
      kxtest::WriteBytes(own, damaged.data(), damaged.size());
      ASSERT_TRUE(WriteLastPage(own.c_str()));
      Open();
    } else {
      ChoosePage(kPageName);
    }
    EXPECT_EQ(GetFileAttributesA(own.c_str()), INVALID_FILE_ATTRIBUTES) << restart;
    EXPECT_EQ(std::string(frame->Page()->PageFile().c_str()), "Default") << restart;
    EXPECT_EQ(std::string(frame->StatusPanels().PageTitle()), "▲ 默认页面") << restart;
    for (int i = 0; i < frame->ImportPageMenu->Count(); ++i) {
      const TMenuItem* item = frame->ImportPageMenu->Items(i);
      EXPECT_EQ(item->Checked(), std::string(item->Caption().c_str()) == "默认页面(&D)")
          << restart << " " << item->Caption().c_str();
    }
  }
  for (const std::string& aside : {own + ".unread", own + ".2.unread"}) {
    EXPECT_EQ(kxtest::ReadBytes(aside), damaged) << aside;
    char name[kPageNameSize];
    EXPECT_EQ(CheckPageFile(aside.c_str(), name), PageFileCheck::kValid) << aside;
    EXPECT_STREQ(name, kPageName);
  }
}

// The same for a new page that is offered for saving before another opens:
// a cancelled name keeps the user on it.
TEST_F(FramePageKeepingTest, ACancelledSaveOfANewPageKeepsItOpen) {
  Open();
  ASSERT_TRUE(ChooseFromFrameMenuBar(*frame, {"页面", "新建页面(&N)"}));
  ASSERT_TRUE(drive::PumpUntil([&] { return frame->Page()->PageFile().IsEmpty(); }, kBoundMs));
  SplitActive(kSplitRight);
  TMultiViewMain* page = frame->Page();
  gNameAnswer = NameAnswer::kCancel;
  answers = {IDYES};
  boxes.clear();
  ChoosePage("默认页面(&D)");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "是否保存当前页面？  ");
  EXPECT_EQ(frame->Page(), page);
  EXPECT_EQ(Cells(), 2u);
}

// The frame comes back where and as large as it was, with the quote board as
// its menu item says: also when the host still flags it maximised after it
// was sized from outside (no window manager to take the flag away).
TEST_F(FramePageKeepingTest, TheFrameComesBackAtItsPlaceAndSizeWithItsBoard) {
  Open();
  ASSERT_TRUE(IsZoomed(frame->Handle())) << "a first start is maximised";
  frame->MenuItem("Q1")->Click();
  ASSERT_TRUE(frame->Q1->Checked());
  SetWindowPos(frame->Handle(), nullptr, 10, 20, 700, 500, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(drive::PumpUntilIdle());
  Restart();
  RECT at{};
  GetWindowRect(frame->Handle(), &at);
  EXPECT_EQ(at.left, 10);
  EXPECT_EQ(at.top, 20);
  EXPECT_EQ(at.right - at.left, 700);
  EXPECT_EQ(at.bottom - at.top, 500);
  EXPECT_FALSE(IsZoomed(frame->Handle()));
  EXPECT_TRUE(frame->Q1->Checked());
  EXPECT_TRUE(frame->Board().visible) << "the board is shown as its item is ticked";
}

TEST_F(FramePageKeepingTest, FullScreenAndAHiddenStatusBarComeBackAsLeft) {
  EXPECT_TRUE(WritePrivateProfileStringA("Parameter", "StatusBar", "0", UserFile(kUserSettingIni).path));
  Open();
  EXPECT_FALSE(frame->Panel7->Visible()) << "the status bar starts hidden";
  EXPECT_FALSE(frame->MenuItem("MenuItem103")->Checked());
  frame->MenuItem("MenuItem95")->Click();
  ASSERT_TRUE(drive::PumpUntil([&] { return frame->FullScreen(); }, kBoundMs));
  answers = {IDNO};
  ASSERT_TRUE(CloseFrame());
  char position[64] = {};
  GetPrivateProfileStringA("Parameter", "WndPos", "", position, sizeof position, UserFile(kUserSettingIni).path);
  EXPECT_EQ(position[0], '1') << position;
}

}  // namespace
