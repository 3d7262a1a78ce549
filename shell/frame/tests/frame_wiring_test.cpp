// The frame's menus, hot keys and keyboard wizard reached as a user reaches
// them: through the menu bar and typed keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "feed/login/login_dialog.h"
#include "formula/store/index_manager.h"
#include "foundation/files/gbk_text.h"
#include "foundation/windows/etooltip.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/hotkey_table.h"
#include "marketdata/cache/tests/installation_tree.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/input/longest_names.h"
#include "platform/testing/input/menu_driver.h"
#include "shell/frame/main_frame.h"
#include "shell/frame/bars/status_bar.h"
#include "shell/frame/tests/connected_frame.h"
#include "shell/page/multi_view_main.h"
#include "shell/dialogs/page_manager.h"
#include "shell/page/index.h"
#include "shell/page/stepping.h"
#include "shell/page/transp_wnd.h"
#include "shell/commands/smart_kb.h"
#include "shell/commands/set_hotkey_dlg.h"
#include "shell/page/messages.h"
#include "shell/view/defaults.h"
#include "shell/view/registry.h"
#include "shell/view/tests/probe_view.h"
#include "shell/menus/tests/frame_menu_bar_driver.h"

namespace {

namespace drive = platform::testing;

constexpr int kBoundMs = 20000;
constexpr UINT kStepMs = 30;
constexpr char kBarCaption[] = "期货行情分析";

// What to do with the next modal form, run from a timer while it is up.
std::function<bool(TForm&)>* gModalAction = nullptr;

// Pumps through the application, so its message hook sees every message,
// until `done` holds; false after `timeoutMs`.
bool Waiting() {
  MSG msg;
  return PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) != 0;
}

bool AppPumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    Application->ProcessMessages();
    if (done()) return true;
    if (GetTickCount() - start > static_cast<DWORD>(timeoutMs)) return false;
    drive::WaitUntil(Waiting, kStepMs);
  }
  return true;
}

void CALLBACK ActOnModal(HWND, UINT, UINT_PTR, DWORD) {
  TForm* form = Screen->ActiveForm();
  if (!form || !gModalAction || !*gModalAction || form == gMainFrame) return;
  if ((*gModalAction)(*form)) *gModalAction = nullptr;
}

class FrameWiringTest : public kxtest::InstallationTree {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(InstallationTree::SetUp());
    kxtest::InstallSystemStore();
    LoadHotKeys();
    EXPECT_TRUE(WritePrivateProfileStringA("PARAMETER", "Caption", kBarCaption, "..\\CFG\\SETTING.INI"));
    kxtest::OpenConnectedFrame(frame, kBoundMs);
    EXPECT_TRUE(boxes.empty());
    timer = SetTimer(nullptr, 0, kStepMs, ActOnModal);
  }
  void TearDown() override {
    KillTimer(nullptr, timer);
    gModalAction = nullptr;
    kxtest::CloseConnectedFrame(frame);
    InstallationTree::TearDown();
  }
  // Runs `open`, then acts on the modal form that comes up; the captions seen.
  std::vector<std::string> WhileModal(const std::function<void()>& open, std::function<bool(TForm&)> act) {
    std::vector<std::string> seen;
    std::function<bool(TForm&)> action = [&](TForm& form) {
      seen.push_back(form.Caption().c_str());
      return act(form);
    };
    gModalAction = &action;
    open();
    EXPECT_TRUE(AppPumpUntil([&] { return gModalAction == nullptr || !*gModalAction; }, kBoundMs));
    AppPumpUntil([] { return !Waiting(); }, kBoundMs);
    gModalAction = nullptr;
    return seen;
  }
  static bool CloseIt(TForm& form) {
    form.ModalResult = mrCancel;
    return true;
  }
  HWND ActiveViewHandle() { return frame->Page()->ActiveView()->Handle(); }
  // The active cell split in two by its own menu (切分窗口 › 竖切), as a user does.
  void SplitTheActiveCell() {
    TMultiViewMain* page = frame->Page();
    const size_t before = page->Views().size();
    drive::AnswerNextMenu({"切分窗口(&D)", "竖切(&V)"});
    const int answered = drive::MenusAnswered();
    drive::Click(page->ActiveView()->Handle(), 50, 50, drive::Button::kRight);
    ASSERT_TRUE(AppPumpUntil([&] { return drive::MenusAnswered() > answered && page->Views().size() == before + 1; },
                             kBoundMs));
  }

  TMFrame* frame = nullptr;
  UINT_PTR timer = 0;
};

TEST_F(FrameWiringTest, MenuItemsOpenTheirDialogs) {
  struct Case {
    std::vector<std::string> path;
    std::string caption;
  };
  const Case cases[] = {
      {{"页面", "页面管理(&M)"}, "页面管理"},
      {{"工具", "周期设置(&Y)"}, "周期循环次序"},
      {{"帮助", "用户信息(&U)"}, "用户信息"},
      {{"分析", std::string(frame->MenuItem("N81")->Caption().c_str())}, "指标管理"},
  };
  frame->ShowToolGroup(true, 0);
  AppPumpUntil([] { return !Waiting(); }, kBoundMs);
  for (const Case& c : cases) {
    const std::vector<std::string> seen =
        WhileModal([&] { ASSERT_TRUE(shelltest::ChooseFromFrameMenuBar(*frame, c.path)) << c.path[1]; }, CloseIt);
    ASSERT_EQ(seen.size(), 1u) << c.path[1];
    EXPECT_EQ(seen[0], c.caption);
  }
}

TEST_F(FrameWiringTest, ATypedDigitOpensTheWizardWithIt) {
  std::string text;
  const std::vector<std::string> seen = WhileModal([&] { drive::TypeText(ActiveViewHandle(), "6"); },
                                                   [&](TForm& form) {
                                                     auto* wizard = dynamic_cast<TSmartKB*>(&form);
                                                     if (!wizard || wizard->Edit1->Text().IsEmpty()) return false;
                                                     text = wizard->Edit1->Text().c_str();
                                                     return CloseIt(form);
                                                   });
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), "智能键盘");
  EXPECT_EQ(text, "6");
  EXPECT_FALSE(frame->SmartKB()->Chosen);
}

// A chord of the window manager (Alt+F4 closing the wizard): the program sees
// Alt go down, never the other key nor the Alt coming up. Typed codes bring
// the wizard up again and act on no view meanwhile.
TEST_F(FrameWiringTest, TheWizardComesUpAgainAfterTheWindowManagerKeptAltsRelease) {
  const auto typed = [&](const char* key) {
    std::string text;
    WhileModal([&] { drive::TypeText(ActiveViewHandle(), key); },
               [&](TForm& form) {
                 auto* wizard = dynamic_cast<TSmartKB*>(&form);
                 if (!wizard || wizard->Edit1->Text().IsEmpty()) return false;
                 text = wizard->Edit1->Text().c_str();
                 return CloseIt(form);
               });
    return text;
  };
  ASSERT_EQ(typed("r"), "r");
  drive::KeyDown(ActiveViewHandle(), VK_MENU);
  AppPumpUntil([] { return !Waiting(); }, kBoundMs);
  drive::KeyReleasedElsewhere(VK_MENU);
  const int kind = frame->Page()->ActiveView()->Attr.kind;
  EXPECT_EQ(typed("c"), "c");
  EXPECT_EQ(typed("5"), "5");
  EXPECT_EQ(frame->Page()->ActiveView()->Attr.kind, kind) << "no typed key acted on the view";
  EXPECT_FALSE(frame->MenuBar()->KeyboardMode());
}

TEST_F(FrameWiringTest, EnterOnAPageRowOpensThatPage) {
  ASSERT_TRUE(shelltest::ChooseFromFrameMenuBar(*frame, {"页面", "新建页面(&N)"}));
  ASSERT_TRUE(drive::PumpUntil([&] { return frame->Page() && frame->Page()->PageFile().IsEmpty(); }, kBoundMs));
  EXPECT_TRUE(drive::PumpUntilIdle());
  WhileModal([&] { drive::TypeText(ActiveViewHandle(), "."); },
             [&](TForm& form) {
               auto* wizard = dynamic_cast<TSmartKB*>(&form);
               if (!wizard || wizard->Edit1->Text() != ".") return false;
               drive::TypeText(wizard->Edit1->Handle(), "0");
               drive::KeyPress(wizard->Edit1->Handle(), VK_RETURN);
               return true;
             });
  ASSERT_TRUE(AppPumpUntil([&] { return frame->Page() && frame->Page()->PageFile() == "Default"; }, kBoundMs));
  EXPECT_EQ(frame->SmartKB()->ResultKind, kSmartKBPage);
  ASSERT_EQ(boxes.size(), 1u) << "the new page is offered for saving first";
  EXPECT_EQ(boxes[0].text, "是否保存当前页面？  ");
}

TEST_F(FrameWiringTest, ACellClosedWhileItsBorderIsDraggedEndsTheDrag) {
  TMultiViewMain* page = frame->Page();
  TMultiViewChild* cell = page->ActiveView();
  const size_t before = page->Views().size();
  drive::AnswerNextMenu({"切分窗口(&D)", "竖切(&V)"});
  const int answered = drive::MenusAnswered();
  drive::Click(cell->Handle(), 50, 50, drive::Button::kRight);
  ASSERT_TRUE(AppPumpUntil([&] { return drive::MenusAnswered() > answered && page->Views().size() == before + 1; },
                           kBoundMs));
  AppPumpUntil([] { return !Waiting(); }, kBoundMs);
  ASSERT_EQ(page->ActiveView(), cell);
  const MVNODE* node = cell->Cell();
  ASSERT_NE(node, nullptr);
  const int border = node->x + node->width - 1;
  const int y = node->y + node->height / 2;
  drive::MouseMove(page->Handle(), border, y);
  drive::MouseDown(page->Handle(), border, y);
  ASSERT_TRUE(AppPumpUntil([&] { return page->Dragging(); }, kBoundMs));
  drive::KeyPress(cell->Handle(), VK_F4, drive::kControl);
  ASSERT_TRUE(AppPumpUntil([&] { return page->Views().size() == before; }, kBoundMs)) << "Ctrl+F4 closes the cell";
  EXPECT_FALSE(page->Dragging());
  EXPECT_FALSE(IsWindowVisible(page->Overlay()->Handle()));
  for (int x : {border - 20, border - 40}) drive::MouseMove(page->Handle(), x, y);
  drive::MouseUp(page->Handle(), border - 40, y);
  AppPumpUntil([] { return !Waiting(); }, kBoundMs);
  EXPECT_EQ(page->Views().size(), before);
  EXPECT_FALSE(page->Dragging());
}

// A view that goes back on Esc, as the content views do.
class BackOnEscape : public TMultiViewChild {
 public:
  BackOnEscape(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData, ViewHistory* history)
      : TMultiViewChild(page, cellData, history) {
    if (record) Attr = record->attr;
    OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
      if (key == VK_ESCAPE) PostToPage(WM_PAGE_BACK);
    };
  }
  static TMultiViewChild* Make(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                               ViewHistory* history) {
    return new BackOnEscape(page, record, cellData, history);
  }
};

// Esc while a cell's border is dragged ends the drag where the mouse is and
// does nothing else: the view under the focus stays, not gone back.
TEST_F(FrameWiringTest, EscapeDuringABorderDragOnlyEndsTheDrag) {
  RegisterViewKind(VIEW_KIND_NEWS, BackOnEscape::Make);
  struct Unregister {
    ~Unregister() { RegisterViewKind(VIEW_KIND_NEWS, nullptr); }
  } unregister;
  TMultiViewMain* page = frame->Page();
  ASSERT_NO_FATAL_FAILURE(SplitTheActiveCell());
  AppPumpUntil([] { return !Waiting(); }, kBoundMs);
  TMultiViewChild* cell = page->ActiveView();
  ViewRecord news;
  SetViewAttrDefaults(VIEW_KIND_NEWS, &news.attr);
  TMultiViewChild* view = page->ReplaceView(*cell->Cell(), news, true);
  ASSERT_NE(view, nullptr);
  AppPumpUntil([] { return !Waiting(); }, kBoundMs);
  ASSERT_EQ(page->ActiveView(), view);
  ::SetFocus(view->Handle());
  const MVNODE* node = view->Cell();
  ASSERT_NE(node, nullptr);
  const int border = node->x + node->width - 1, width = node->width;
  const int y = node->y + node->height / 2;
  drive::MouseMove(page->Handle(), border, y);
  drive::MouseDown(page->Handle(), border, y);
  ASSERT_TRUE(AppPumpUntil([&] { return page->Dragging(); }, kBoundMs));
  for (int x : {border - 20, border - 40}) drive::MouseMove(page->Handle(), x, y);
  AppPumpUntil([] { return !Waiting(); }, kBoundMs);
  drive::KeyPress(view->Handle(), VK_ESCAPE);
  ASSERT_TRUE(AppPumpUntil([&] { return !page->Dragging(); }, kBoundMs)) << "Esc ends the drag";
  AppPumpUntil([] { return !Waiting(); }, kBoundMs);
  EXPECT_FALSE(IsWindowVisible(page->Overlay()->Handle()));
  ASSERT_TRUE(page->HasView(view)) << "the view stays: Esc did not send it back";
  EXPECT_EQ(view->Attr.kind, VIEW_KIND_NEWS);
  EXPECT_LT(view->Cell()->width, width) << "the border stays where the mouse left it";
  drive::MouseUp(page->Handle(), border - 40, y);
  AppPumpUntil([] { return !Waiting(); }, kBoundMs);
  EXPECT_TRUE(page->HasView(view));
  EXPECT_FALSE(page->Dragging());
}

// Closing the active cell makes another view active as a click would: the
// frame's chart tools follow the kind of the view that is active now.
TEST_F(FrameWiringTest, ClosingTheActiveChartHidesItsToolsWithIt) {
  RegisterViewKind(VIEW_KIND_KLINE, kxtest::ProbeView::Make);
  struct Unregister {
    ~Unregister() { RegisterViewKind(VIEW_KIND_KLINE, nullptr); }
  } unregister;
  TMultiViewMain* page = frame->Page();
  TMultiViewChild* cell = page->ActiveView();
  const size_t before = page->Views().size();
  ASSERT_NO_FATAL_FAILURE(SplitTheActiveCell());
  TMultiViewChild* added = page->Views().back();
  drive::AnswerNextMenu({"变换画面(&P)", "K线图(&K)"});
  drive::Click(added->Handle(), 50, 50, drive::Button::kRight);
  TMultiViewChild* chart = nullptr;
  ASSERT_TRUE(AppPumpUntil([&] {
    chart = page->FindView(VIEW_KIND_KLINE, true);
    return chart != nullptr;
  }, kBoundMs));
  drive::Click(chart->Handle(), 50, 50);
  ASSERT_TRUE(AppPumpUntil([&] { return page->ActiveView() == chart; }, kBoundMs));
  ASSERT_TRUE(frame->PeriodButtons.front()->Visible());
  ASSERT_TRUE(frame->MenuItem117->Visible());

  drive::KeyPress(chart->Handle(), VK_F4, drive::kControl);
  ASSERT_TRUE(AppPumpUntil([&] { return page->Views().size() == before; }, kBoundMs)) << "Ctrl+F4 closes the cell";
  ASSERT_EQ(page->ActiveView(), cell);
  EXPECT_FALSE(frame->PeriodButtons.front()->Visible());
  EXPECT_FALSE(frame->LineBtn->Visible());
  EXPECT_FALSE(frame->MenuItem117->Visible());
}

// A ranking shown over a ranking that is not linked replaces it; going back
// from the new one shows the old one, and the step before it is still there.
TEST_F(FrameWiringTest, GoingBackToAViewOfTheSameKindKeepsTheStepBeforeIt) {
  for (int kind : {VIEW_KIND_F10, VIEW_KIND_RANKING}) RegisterViewKind(kind, kxtest::ProbeView::Make);
  struct Unregister {
    ~Unregister() {
      for (int kind : {VIEW_KIND_F10, VIEW_KIND_RANKING}) RegisterViewKind(kind, nullptr);
    }
  } unregister;
  TMultiViewMain* page = frame->Page();
  ViewRecord f10;
  SetViewAttrDefaults(VIEW_KIND_F10, &f10.attr);
  page->ReplaceView(*page->ActiveView()->Cell(), f10, true);
  ASSERT_EQ(page->ActiveView()->Attr.kind, VIEW_KIND_F10);
  frame->ExecuteCommand(52);
  frame->ExecuteCommand(53);
  TMultiViewChild* ranking = page->ActiveView();
  ASSERT_EQ(ranking->Attr.kind, VIEW_KIND_RANKING);
  auto back = [&] {
    TMultiViewChild* from = page->ActiveView();
    PostMessageA(page->Handle(), WM_PAGE_BACK, 0, reinterpret_cast<LPARAM>(from));
    return AppPumpUntil([&] { return page->ActiveView() != from; }, kBoundMs);
  };
  ASSERT_TRUE(back());
  EXPECT_EQ(page->ActiveView()->Attr.kind, VIEW_KIND_RANKING);
  ASSERT_TRUE(back());
  EXPECT_EQ(page->ActiveView()->Attr.kind, VIEW_KIND_F10);
}

TEST_F(FrameWiringTest, HotKeysRunTheirCommands) {
  int trading = 0;
  frame->MenuItem142Click = [&](TMenuItem* item) { trading += item == nullptr; };
  drive::KeyPress(ActiveViewHandle(), VK_F12);
  EXPECT_TRUE(AppPumpUntil([&] { return trading == 1; }, kBoundMs)) << "F12: the first trading program";
  drive::KeyPress(ActiveViewHandle(), 'P', drive::kControl);
  EXPECT_TRUE(AppPumpUntil([&] { return frame->FullScreen(); }, kBoundMs)) << "Ctrl+P: full screen";
  EXPECT_TRUE(frame->MenuItem("MenuItem95")->Checked());
}

}  // namespace

namespace {

TEST_F(FrameWiringTest, MenusAdjustThemselvesAsTheyOpen) {
  frame->ShowToolGroup(true, 0);
  AppPumpUntil([] { return !Waiting(); }, kBoundMs);
  CZtIndexGroup* group = gIndexManager.FirstGroup();
  ASSERT_NE(group, nullptr);
  ASSERT_NE(group->first, nullptr);
  char caption[128];
  std::snprintf(caption, sizeof caption, "%-16.16s%.111s", group->first->name, group->first->description);
  EXPECT_TRUE(shelltest::ChooseFromFrameMenuBar(*frame, {"分析", "选择指标(&I)", group->name, caption}))
      << "the indicator list is built from the store";
  EXPECT_TRUE(shelltest::ChooseFromFrameMenuBar(*frame, {"系统", "连接主站(&C)"})) << "no server clients";
  AppPumpUntil([] { return !Waiting(); }, kBoundMs);
  EXPECT_EQ(std::string(frame->MenuItem("N54")->Caption().c_str()), "窗口放大      F7");
}

// A group, an indicator and its description at the longest each takes, in
// double-byte characters either way aligned: the indicator list of "分析"
// shows the group and the indicator whole, the description cut to the
// menu's 111 bytes by whole characters.
TEST_F(FrameWiringTest, TheIndicatorListShowsTheLongestNamesWhole) {
  frame->ShowToolGroup(true, 0);
  AppPumpUntil([] { return !Waiting(); }, kBoundMs);
  CZtIndexGroup* group = gIndexManager.FirstGroup();
  ASSERT_NE(group, nullptr);
  CZtIndex* index = group->first;
  ASSERT_NE(index, nullptr);
  const auto groupNames = drive::LongestNames(CZtIndexGroup::kNameSize - 1);
  const auto indexNames = drive::LongestNames(CZtIndex::kNameSize - 1);
  const auto descriptions = drive::LongestNames(CZtIndex::kDescriptionSize - 1);
  for (size_t k = 0; k < groupNames.size(); ++k) {
    const std::string& name = indexNames[1 - k].kept;
    const std::string& description = descriptions[k].kept;
    std::snprintf(group->name, sizeof group->name, "%s", groupNames[k].kept.c_str());
    std::snprintf(index->name, sizeof index->name, "%s", name.c_str());
    std::snprintf(index->description, sizeof index->description, "%s", description.c_str());
    const std::string caption = name + std::string(16 - name.size(), ' ') +
                                description.substr(0, WholeCharactersLength(description, 111));
    EXPECT_TRUE(shelltest::ChooseFromFrameMenuBar(*frame, {"分析", "选择指标(&I)", group->name, caption})) << name;
    EXPECT_TRUE(AppPumpUntil([] { return !Waiting(); }, kBoundMs));
  }
}

}  // namespace

namespace {

TEST(PageStepping, WrapsAroundAndNeverReachesTheDefaultPage) {
  struct Case {
    int openRow, rows;
    bool backward;
    int tag;
  };
  const Case cases[] = {
      {-1, 3, false, 1},  // the default page, or a page not listed: the first
      {0, 3, false, 2},   {2, 3, false, 1},  // from the last to the first
      {-1, 3, true, 3},   {0, 3, true, 3},   // from the first to the last
      {2, 3, true, 2},    {0, 1, false, 1},  {0, 0, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StepPageTag(c.openRow, c.rows, c.backward), c.tag) << c.openRow << " of " << c.rows << " " << c.backward;
}

TEST_F(FrameWiringTest, APageWhoseFileIsGoneLeavesTheMenuWithAMessage) {
  gPageCount = 1;
  gPageIndex[0] = CPageData{};
  std::snprintf(gPageIndex[0].name, sizeof gPageIndex[0].name, "%s", "早盘");
  std::snprintf(gPageIndex[0].path, sizeof gPageIndex[0].path, "%s", "..\\cfg\\ztpage9.ppg");
  frame->BuildPageMenu(-1);
  ASSERT_EQ(frame->ImportPageMenu->Count(), 3);
  EXPECT_TRUE(frame->ImportPageMenu->Items(0)->Checked()) << "no last page: the default page";
  const std::string open = frame->Page()->PageFile().c_str();
  ASSERT_TRUE(shelltest::ChooseFromFrameMenuBar(*frame, {"页面", "导入页面(&I)", "早盘"}));
  ASSERT_TRUE(AppPumpUntil([&] { return !boxes.empty(); }, kBoundMs));
  EXPECT_EQ(boxes.back().text, "指定的页面不存在。  ");
  EXPECT_EQ(boxes.back().caption, "提示");
  EXPECT_EQ(frame->ImportPageMenu->Count(), 2);
  EXPECT_EQ(gPageCount, 0);
  EXPECT_EQ(std::string(frame->Page()->PageFile().c_str()), open) << "the open page stays";

  // A row without a file has no item: the missing page's item is not at the
  // position its tag gives, and it still goes.
  gPageCount = 2;
  gPageIndex[0] = CPageData{};
  gPageIndex[1] = CPageData{};
  std::snprintf(gPageIndex[1].name, sizeof gPageIndex[1].name, "%s", "午盘");
  std::snprintf(gPageIndex[1].path, sizeof gPageIndex[1].path, "%s", "..\\cfg\\ztpage8.ppg");
  frame->BuildPageMenu(-1);
  ASSERT_EQ(frame->ImportPageMenu->Count(), 3);
  boxes.clear();
  ASSERT_TRUE(shelltest::ChooseFromFrameMenuBar(*frame, {"页面", "导入页面(&I)", "午盘"}));
  ASSERT_TRUE(AppPumpUntil([&] { return !boxes.empty(); }, kBoundMs));
  EXPECT_EQ(boxes.back().text, "指定的页面不存在。  ");
  EXPECT_EQ(frame->ImportPageMenu->Count(), 2);

  // Pages named at the longest the page dialog takes are listed whole.
  for (const auto& name : drive::LongestNames(kPageNameEditLength)) {
    gPageCount = 1;
    gPageIndex[0] = CPageData{};
    std::snprintf(gPageIndex[0].name, sizeof gPageIndex[0].name, "%s", name.kept.c_str());
    std::snprintf(gPageIndex[0].path, sizeof gPageIndex[0].path, "%s", "..\\cfg\\ztpage7.ppg");
    frame->BuildPageMenu(-1);
    boxes.clear();
    ASSERT_TRUE(shelltest::ChooseFromFrameMenuBar(*frame, {"页面", "导入页面(&I)", name.kept}));
    ASSERT_TRUE(AppPumpUntil([&] { return !boxes.empty(); }, kBoundMs));
    EXPECT_EQ(boxes.back().text, "指定的页面不存在。  ");
  }
}

TEST_F(FrameWiringTest, AToolButtonsHintShowsInTheFramesTooltipBelowTheCursorUntilTheMouseMovesOff) {
  TToolButton* chart = frame->ToolButton("ToolButton2");
  ASSERT_TRUE(chart);
  auto tipShown = [&] { return frame->HintTip() && IsWindowVisible(frame->HintTip()->Handle()); };
  drive::MouseMove(frame->ToolBar1->Handle(), chart->Left() + 5, chart->Top() + 5);
  ASSERT_TRUE(AppPumpUntil(tipShown, kBoundMs));
  EXPECT_EQ(std::string(Application->Hint().c_str()), "走势图");
  RECT tip{};
  GetWindowRect(frame->HintTip()->Handle(), &tip);
  POINT cursor{};
  GetCursorPos(&cursor);
  EXPECT_EQ(tip.left, cursor.x);
  EXPECT_EQ(tip.top, cursor.y + 21);
  EXPECT_GT(tip.right - tip.left, 5);
  drive::MouseMove(ActiveViewHandle(), 40, 40);
  EXPECT_TRUE(AppPumpUntil([&] { return !tipShown(); }, kBoundMs));
}

}  // namespace

namespace {

bool Reddish(COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) < 120 && GetBValue(c) < 120; }

TEST_F(FrameWiringTest, TheSkinnedBarFillsItsPanelAndFollowsTheMenusAndTheFrame) {
  EMenuBar* bar = frame->MenuBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->Handle(), nullptr);
  EXPECT_EQ(GetParent(bar->Handle()), frame->Panel9->Handle());
  EXPECT_EQ(frame->Panel9->Height(), 26) << "no skin here: the shipped skin's height";
  RECT panel{}, strip{};
  GetClientRect(frame->Panel9->Handle(), &panel);
  GetClientRect(bar->Handle(), &strip);
  EXPECT_EQ(strip.right, panel.right);
  EXPECT_EQ(strip.bottom, panel.bottom);

  // The analysis menu comes and goes with its tool group.
  RECT item{};
  for (bool visible : {true, false, true}) {
    frame->ShowToolGroup(visible, 0);
    EXPECT_EQ(shelltest::FrameMenuBarItemRect(*frame, "分析", item), visible);
  }
  RECT after{};
  ASSERT_TRUE(shelltest::FrameMenuBarItemRect(*frame, "新闻", item) ||
              shelltest::FrameMenuBarItemRect(*frame, "网站", item));
  frame->ShowToolGroup(false, 0);
  ASSERT_TRUE(shelltest::FrameMenuBarItemRect(*frame, "网站", after));
  frame->ShowToolGroup(true, 0);
  ASSERT_TRUE(shelltest::FrameMenuBarItemRect(*frame, "网站", item));
  EXPECT_LT(after.left, item.left) << "the items after it move left while it is hidden";

  // The caption of the settings is drawn in the free space right of the items.
  EXPECT_EQ(std::string(bar->Caption()), kBarCaption);
  ASSERT_TRUE(drive::PumpUntilPainted(frame->Handle()));
  const drive::WindowImage image = drive::GrabWindow(bar->Handle());
  const int from = bar->ItemRect(bar->ShownItems() - 1).right;
  int red = 0;
  for (int x = from; x < image.width; ++x)
    for (int y = 0; y < image.height; ++y) red += Reddish(image.Pixel(x, y));
  EXPECT_GT(red, 0) << "the caption shows";

  // A double click on the free bar restores the maximised frame, and maximises it again.
  ASSERT_TRUE(IsZoomed(frame->Handle()));
  const int x = bar->ClientWidth() - 20;
  for (TWindowState state : {wsNormal, wsMaximized}) {
    const int draws = bar->BackgroundDraws();
    drive::Click(bar->Handle(), x, 10);
    drive::Click(bar->Handle(), x, 10);
    EXPECT_TRUE(AppPumpUntil([&] { return frame->WindowState() == state; }, kBoundMs)) << state;
    EXPECT_EQ(IsZoomed(frame->Handle()) != 0, state == wsMaximized);
    // Narrower or wider, the whole bar is drawn again for its new width (the
    // window buttons and the caption move with the right edge).
    EXPECT_TRUE(AppPumpUntil([&] { return bar->BackgroundDraws() > draws; }, kBoundMs)) << state;
  }

  // Full-screen display covers the screen exactly: no frame is left around the window.
  drive::KeyPress(ActiveViewHandle(), 'P', drive::kControl);
  ASSERT_TRUE(AppPumpUntil([&] { return frame->FullScreen(); }, kBoundMs));
  RECT window{};
  GetWindowRect(frame->Handle(), &window);
  EXPECT_EQ(window.left, 0);
  EXPECT_EQ(window.top, 0);
  EXPECT_EQ(window.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(window.bottom, GetSystemMetrics(SM_CYSCREEN));
  drive::KeyPress(ActiveViewHandle(), 'P', drive::kControl);
  ASSERT_TRUE(AppPumpUntil([&] { return !frame->FullScreen(); }, kBoundMs));
  EXPECT_TRUE(AppPumpUntil([&] { return IsZoomed(frame->Handle()) != 0; }, kBoundMs)) << "maximised as before";

  // The close button asks the close question (the answer here refuses).
  drive::Click(bar->Handle(), bar->ClientWidth() - 1, 10);
  ASSERT_TRUE(AppPumpUntil([&] { return !boxes.empty(); }, kBoundMs));
  EXPECT_EQ(boxes.back().text, "对默认页面所作的修改不会被保存，是否另存当前页面？  ");
  EXPECT_TRUE(frame->Visible());
}

}  // namespace

// Every box the frame paints (status bar, menu bar, tool bar, page frames)
// gives back the drawing objects it makes: a hundred repaints of the whole
// frame leave the count of live objects where it was.
TEST_F(FrameWiringTest, RepaintingTheFrameLeavesNoDrawingObjectsBehind) {
  frame->StatusPanels().SetPageTitle("▲ 默认页面");
  auto repaint = [&] {
    RedrawWindow(frame->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  };
  repaint();
  ASSERT_TRUE(drive::PumpUntilIdle());
  const DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  ASSERT_GT(before, 0u);
  for (int i = 0; i < 100; ++i) repaint();
  ASSERT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), before);
}

// A tools item the user can see does something: every visible item of "工具"
// has a handler, except the two submenus that the colour schemes and time
// zones fill (empty in this tree).
TEST_F(FrameWiringTest, EveryVisibleToolsItemHasAHandler) {
  TMenuItem* tools = frame->MenuItem("MenuItem143");
  ASSERT_NE(tools, nullptr);
  const TMenuItem* filled[] = {frame->MenuItem("N33"), frame->MenuItem("N49")};
  std::vector<std::string> idle;
  for (int i = 0; i < tools->Count(); ++i) {
    TMenuItem* item = tools->Items(i);
    if (!item->Visible() || item->IsLine() || item->Count() > 0) continue;
    if (std::find(std::begin(filled), std::end(filled), item) != std::end(filled)) continue;
    if (!item->OnClick && !item->Action()) idle.push_back(item->Caption().c_str());
  }
  EXPECT_TRUE(idle.empty()) << ::testing::PrintToString(idle);
}

namespace {

// The hot-key editor as the user works it: a key typed into a command's cell,
// then Enter (the dialog's 确定) or Esc (its 取消), while the cell has the keyboard.
TEST_F(FrameWiringTest, TheHotKeyEditorTakesEnterAndEscFromTheCellBeingTyped) {
  const int fullScreen = 59;
  const auto edit = [&](const char* typed, int closingKey) {
    std::vector<std::string> seen;
    // Acts once on the editor; should the editor still be up at the next step, it is closed and the test fails.
    std::function<bool(TForm&)> action = [&](TForm& form) {
      auto* editor = dynamic_cast<TSetHotkeyDlg*>(&form);
      if (!editor) return false;
      seen.push_back(form.Caption().c_str());
      if (seen.size() > 1) {
        ADD_FAILURE() << "the editor is still up";
        return CloseIt(form);
      }
      editor->XPStringGrid1->SetFocus();
      editor->XPStringGrid1->SetRow(gHotKeyTable[fullScreen - 1].position);
      editor->XPStringGrid1->SetCol(1);
      drive::TypeText(editor->XPStringGrid1->Handle(), typed);
      drive::KeyPress(editor->XPStringGrid1->Handle(), closingKey);
      return false;
    };
    gModalAction = &action;
    frame->MenuItem("N35")->Click();
    gModalAction = nullptr;
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0], "设置快捷键");
  };
  edit("ctrl+q", VK_ESCAPE);
  char key[kHotKeyFullTextSize];
  GetHotkeyText(gHotKeyTable[fullScreen - 1], key, sizeof key);
  EXPECT_STREQ(key, "CTRL+P") << "Esc changes nothing";

  edit("ctrl+q", VK_RETURN);
  char file[MAX_PATH];
  UserFilePath("HotKey.ini", file, sizeof file);
  char saved[kHotKeyFullTextSize] = {};
  GetPrivateProfileStringA("HotKey", "h59", "", saved, sizeof saved, file);
  EXPECT_STREQ(saved, "CTRL+Q");
  EXPECT_STREQ(frame->MenuItem("MenuItem95")->Caption().c_str(), "全屏显示      CTRL+Q");
  drive::KeyPress(ActiveViewHandle(), 'Q', drive::kControl);
  EXPECT_TRUE(AppPumpUntil([&] { return frame->FullScreen(); }, kBoundMs)) << "Ctrl+Q: full screen";
}

}  // namespace
