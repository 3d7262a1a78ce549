// The frame's run-time menus at work on a running frame: trading programs,
// web links, colour schemes, time zones and blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "feed/login/login_dialog.h"
#include "marketdata/not_saved_notice.h"
#include "marketdata/theme.h"
#include "marketdata/instruments/time_zones.h"
#include "platform/testing/process/app_pump.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/input/menu_driver.h"
#include "platform/testing/process/refused_files.h"
#include "shell/menus/block_menu_click.h"
#include "shell/menus/menu_bar.h"
#include "shell/menus/tests/frame_menu_bar_driver.h"
#include "shell/frame/main_frame.h"
#include "shell/frame/tests/connected_frame.h"
#include "shell/dialogs/modal_flag.h"
#include "shell/page/multi_view_main.h"
#include "shell/entry/user_files.h"
#include "controls/custom/owner_draw_panel.h"
#include "shell/frame/bars/status_bar.h"
#include "shell/view/command.h"
#include "shell/view/defaults.h"
#include "shell/view/registry.h"
#include "shell/view/state.h"
#include "marketdata/cache/tests/installation_tree.h"

namespace {

namespace drive = platform::testing;
// Limit in milliseconds handed to the waits of this suite. A wait ends as soon as its condition
// holds, so the full 20 seconds are spent only when something fails.
constexpr int kBoundMs = 20000;
// A mark that FakeView::StoreCellState leaves in the cell data. It differs from 0, so a test that
// still reads 0 in currentBlock knows no view stored its state there.
constexpr int kStoredCurrentBlock = 77;

// A content view that keeps its record and tells what the frame asked of it.
class FakeView : public TMultiViewChild, public ViewCommandTarget, public CellStateSource {
 public:
  // A given record wins: its attributes are copied and `kind` is not used. Only without a record
  // does `kind` choose the defaults, so a caller with a record must have set the kind in it.
  FakeView(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData, ViewHistory* history, int kind)
      : TMultiViewChild(page, cellData, history) {
    if (record) {
      Attr = record->attr;
    } else {
      SetViewAttrDefaults(kind, &Attr);
    }
  }
  // Counts the call and passes it on, so the base class still does its own work. Tests zero the
  // counter before the step they measure.
  void ApplyColors() override {
    ++colorChanges;
    TMultiViewChild::ApplyColors();
  }
  void LoadContent() override { ++loads; }
  // The argument of an append is recorded as 0, so tests can compare whole command lists with
  // fixed pairs. Nothing here touches Attr: tabs that appear in a test after a command were
  // written by the frame's side, not by this view.
  int RunViewCommand(int command, LPARAM arg) override {
    commands.emplace_back(command, command == kCmdAppendBlockTab ? 0 : arg);
    return 1;
  }
  void StoreCellState(MVCDATA_12& cellData) override { cellData.currentBlock = kStoredCurrentBlock; }

  // Gives each kind its own plain function, because the registered maker has no parameter for the
  // kind.
  template <int kKind>
  static TMultiViewChild* Make(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                               ViewHistory* history) {
    return new FakeView(page, record, cellData, history, kKind);
  }

  int colorChanges = 0;
  int loads = 0;
  std::vector<std::pair<int, LPARAM>> commands;
};

// What RecordConsignDialog saw and how it is to answer. It is a free function without access to
// the fixture, so its state is global; SetUp resets the counter and the answer, while
// gModalDuringDialog keeps the value of the latest dialog.
int gConsignDialogs = 0;
BYTE gModalDuringDialog = 0;
bool gDialogChangesList = false;

// Stands in for the trading-program dialog. With gDialogChangesList set it names the program in
// slot 1, as a user's edit would, and returns true, on which the frame rebuilds its trading menu.
bool RecordConsignDialog(TComponent*) {
  ++gConsignDialogs;
  gModalDuringDialog = gInModal;
  if (gDialogChangesList) EXPECT_TRUE(WritePrivateProfileStringA("CONSIGN", "Name1", "新程序", kTradingIni));
  return gDialogChangesList;
}

// Slots count from 0, while the menu item of a slot carries the tag number + 1. An empty string
// leaves the key in the file with an empty value; it does not remove it.
void WriteProgram(int number, const char* name, const char* path) {
  const std::string n = std::to_string(number);
  EXPECT_TRUE(WritePrivateProfileStringA("CONSIGN", ("Name" + n).c_str(), name, kTradingIni));
  EXPECT_TRUE(WritePrivateProfileStringA("CONSIGN", ("Exe" + n).c_str(), path, kTradingIni));
}

// Runs each test on a connected frame in an installation tree of its own. Settings, zones, view
// makers and hooks are all in place before the frame opens, because the menus made at opening take
// their items from them.
class RuntimeMenus : public kxtest::InstallationTree {
 protected:
  void SetUp() override {
    // A fatal failure in the base only returns from the base's own SetUp; the macro makes this one
    // stop as well, before files are written into a tree that was not made.
    ASSERT_NO_FATAL_FAILURE(InstallationTree::SetUp());
    const UserFile settings(kUserSettingIni);
    for (const char* scheme : {"Color0", "Color1", "Color2"}) {
      EXPECT_TRUE(WritePrivateProfileStringA(scheme, "Name", scheme, settings.path));
      // The sixth character of the section name is its digit, so "Color1" gets '1' - '0' + 100 =
      // 101. Tests recognise the loaded scheme by this value in gColorTable[0].
      EXPECT_TRUE(WritePrivateProfileStringA(scheme, "COLOR01", std::to_string(scheme[5] - '0' + 100).c_str(), settings.path));
    }
    // The theme and the zones are globals that outlive a test, so they are set afresh. The three
    // zones become the three items of N49.
    gCurrentTheme = 0;
    gTimeZones.count = 3;
    for (int n = 0; n < 3; ++n) std::snprintf(gTimeZones.zones[n].name, kZoneNameSize, "zone%d", n);
    // The address has colons of its own, so a cut at any colon but the first would give a
    // different text.
    EXPECT_TRUE(WritePrivateProfileStringA("WEB", "Web1", "行情:http://a.example/x:y", kProgramSettingIni));
    kxtest::WriteBytes("trade.dat", "x", 1);
    // Must come before the frame opens: View() and AddView() cast to FakeView and would return
    // null for a view made by another maker.
    RegisterViewKind(VIEW_KIND_REPORT, FakeView::Make<VIEW_KIND_REPORT>);
    RegisterViewKind(VIEW_KIND_TREND, FakeView::Make<VIEW_KIND_TREND>);
    RegisterViewKind(VIEW_KIND_KLINE, FakeView::Make<VIEW_KIND_KLINE>);
    // Takes the place of the shell's open call: records the target and reports `opens` as the
    // result. It holds `this`, so TearDown has to remove it before the fixture goes.
    platform::SetShellOpenResponder([this](const std::string& target) {
      opened.push_back(target);
      return opens;
    });
    gRunEditConsignDlg = RecordConsignDialog;
    gConsignDialogs = 0;
    gDialogChangesList = false;
    kxtest::InstallSystemStore();
    kxtest::OpenConnectedFrame(frame, kBoundMs);
    // Tests count boxes from zero, so opening the frame must not have shown one.
    EXPECT_TRUE(boxes.empty());
  }
  // The frame closes first, while the hooks and view makers it may use are still set. The
  // installation tree goes last, after everything that works on its files.
  void TearDown() override {
    kxtest::CloseConnectedFrame(frame);
    gRunEditConsignDlg = nullptr;
    platform::SetShellOpenResponder({});
    for (int kind : {VIEW_KIND_REPORT, VIEW_KIND_TREND, VIEW_KIND_KLINE}) RegisterViewKind(kind, nullptr);
    InstallationTree::TearDown();
  }

  // Returns the first view of that kind on the page, or null when there is none.
  FakeView* View(int kind) {
    for (TMultiViewChild* view : frame->Page()->Views())
      if (view->Attr.kind == kind) return dynamic_cast<FakeView*>(view);
    return nullptr;
  }
  // Splits the active cell and shows a view of `kind` in the new half.
  FakeView* AddView(int kind) {
    // The record lives only on this stack frame; FakeView copies the attributes out of it.
    // Messages are pumped before returning, so the caller starts with the new layout settled.
    TMultiViewMain* page = frame->Page();
    ViewRecord record;
    SetViewAttrDefaults(kind, &record.attr);
    TMultiViewChild* view = page->AddView(*page->ActiveView()->Cell(), record, 0.5f, kSplitRight);
    page->LayoutAll();
    EXPECT_TRUE(drive::PumpUntilIdle());
    return dynamic_cast<FakeView*>(view);
  }
  // Looks at the direct items of `menu` only, not into submenus. In the trading menu tags 1 to 4
  // are the program slots, 100 the settings dialog, 101 the wizard and 102 the quick-order bar.
  // Rebuilding the menu calls for a new lookup.
  TMenuItem* ItemTagged(TMenuItem* menu, int tag) {
    for (int i = 0; i < menu->Count(); ++i)
      if (menu->Items(i)->Tag == tag) return menu->Items(i);
    return nullptr;
  }

  TMFrame* frame = nullptr;
  std::vector<std::string> opened;
  // What the shell-open hook answers; false plays a system that cannot start the target.
  bool opens = true;
};

// Runs each case through one program slot: write it, rebuild the menu, look at the popup, then
// click the item and compare the message box or the target that was opened.
TEST_F(RuntimeMenus, TradingItemsTellWhyTheirProgramDidNotStart) {
  struct Case {
    const char* name;
    std::string path;
    const char* message;  // empty: started
  };
  // 1,024 characters whose first 1,023 name the program that starts.
  std::string cutToAnother;
  while (cutToAnother.size() + 9 < 1023) cutToAnother += ".\\";
  // The loop stops at 1,014 characters, as 1,014 + 9 is no longer below 1,023; these ten make
  // 1,024. Cut to 1,023 the path would end in trade.dat, which exists, so a silent cut would start
  // the wrong program instead of giving the message.
  cutToAnother += "trade.datx";
  ASSERT_EQ(cutToAnother.size(), 1024u);
  // Names as long as the trading settings dialog takes, in double-byte
  // characters: one ends past a 64-byte buffer, one fills the whole field.
  std::string forty, longest;
  // Forty characters of two bytes are 80 bytes. The longer name grows while two more bytes stay
  // below 256, which ends at 127 characters or 254 bytes.
  for (int i = 0; i < 40; ++i) forty += "期";
  while (longest.size() + 2 < 256) longest += "開";
  const std::string fortyBox = "无法运行下单程序 " + forty + " ，程序路径为空。  ";
  const std::string longestBox = "无法运行下单程序 " + longest + " 。  ";
  // The cases keep pointers into the strings above, which therefore have to outlive the loop. The
  // messages tell three causes apart: no path, a path that is too long, and a program that did not
  // start.
  const Case cases[] = {
      {forty.c_str(), "", fortyBox.c_str()},
      {longest.c_str(), "missing.exe", longestBox.c_str()},
      {"甲", "", "无法运行下单程序 甲 ，程序路径为空。  "},
      {"乙", std::string(1020, 'a'), "无法运行下单程序 乙 ，安装路径太深。  "},
      {"丙", "missing.exe", "无法运行下单程序 丙 。  "},
      {"丁", ".\\trade.dat", ""},
      {"戊", cutToAnother, "无法运行下单程序 戊 ，安装路径太深。  "},
  };
  for (size_t n = 0; n < std::size(cases); ++n) {
    const Case& c = cases[n];
    // Seven cases share four slots, so the fifth overwrites slot 0. Slots of earlier cases stay
    // filled, which is why the item is looked up by tag and not by place.
    const int slot = static_cast<int>(n % 4);
    WriteProgram(slot, c.name, c.path.c_str());
    frame->BuildTradingMenu();
    boxes.clear();
    opened.clear();
    TMenuItem* item = ItemTagged(frame->MenuItem142, slot + 1);
    ASSERT_NE(item, nullptr) << c.name;
    EXPECT_EQ(item->Caption(), c.name);
    // The menu as the user drops it down: the name is drawn among its items.
    const int answered = drive::MenusAnswered();
    // The path names only the bar item, so the popup is answered with an empty choice and closes
    // without starting anything. The start comes from the direct Click further down.
    ASSERT_TRUE(shelltest::ChooseFromFrameMenuBar(*frame, {"交易"})) << c.name;
    ASSERT_TRUE(drive::PumpUntil([&] { return drive::MenusAnswered() > answered; }, kBoundMs)) << c.name;
    // A menu item shows at most 127 bytes of its caption, by whole characters.
    const std::string inMenu = c.name == longest ? longest.substr(0, 126) : c.name;
    // The longest name has 254 bytes. Byte 127 would be the first half of its 64th character, so
    // 63 characters, 126 bytes, are expected in the menu.
    const std::vector<drive::ShownMenu> shown = drive::LastMenusShown();
    ASSERT_FALSE(shown.empty()) << c.name;
    EXPECT_TRUE(std::any_of(shown[0].items.begin(), shown[0].items.end(),
                            [&](const drive::ShownMenuItem& i) { return i.caption == inMenu; }))
        << c.name;
    item->Click();
    if (!c.message[0]) {
      EXPECT_TRUE(boxes.empty()) << c.name;
      ASSERT_EQ(opened.size(), 1u) << c.name;
      EXPECT_TRUE(opened[0].ends_with("/bin/trade.dat")) << opened[0];
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(boxes[0].caption, "错误");
    // Only the icon and topmost bits are compared; other bits in the type are left open.
    EXPECT_EQ(boxes[0].type & (MB_ICONERROR | MB_TOPMOST), static_cast<UINT>(MB_ICONERROR | MB_TOPMOST));
  }
  // An item that cannot start its program answers with a message and does not fall back to the
  // settings dialog, unlike command 48.
  EXPECT_EQ(gConsignDialogs, 0);
}

// Slot 0 has no path and slot 1 no name, so the search has to pass both and stop at slot 2.
TEST_F(RuntimeMenus, Command48StartsTheFirstProgramWithNameAndPathElseOpensTheDialog) {
  WriteProgram(0, "甲", "");
  WriteProgram(1, "", ".\\other.dat");
  WriteProgram(2, "丙", ".\\trade.dat");
  EXPECT_TRUE(frame->ExecuteCommand(48));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(opened[0].ends_with("/bin/trade.dat")) << opened[0];
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(gConsignDialogs, 0);

  // Slot 0 still has a name and slot 1 a path, but no slot has both any more. The two halves must
  // not be joined across slots.
  WriteProgram(2, "", "");
  frame->ExecuteCommand(48);
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(gConsignDialogs, 1) << "no program configured: the trading-program dialog";
  // The modal flag is up while the dialog runs and down again once it has returned.
  EXPECT_EQ(gModalDuringDialog, 1);
  EXPECT_EQ(gInModal, 0);

  // From here the dialog names slot 1, whose path is already in the file, and reports a change.
  // The item with tag 2 is looked up after the click because the menu has been rebuilt.
  gDialogChangesList = true;
  frame->BuildTradingMenu();
  ItemTagged(frame->MenuItem142, 100)->Click();
  EXPECT_EQ(gConsignDialogs, 2);
  ASSERT_NE(ItemTagged(frame->MenuItem142, 2), nullptr) << "a changed list rebuilds the menu";
  EXPECT_EQ(std::string(ItemTagged(frame->MenuItem142, 2)->Caption().c_str()), "新程序");
}

TEST_F(RuntimeMenus, WizardAndQuickOrderItemsStartNoProgram) {
  // All four slots can start, so an item that wrongly ran a program would show up in `opened`.
  for (int n = 0; n < 4; ++n) WriteProgram(n, "甲", ".\\trade.dat");
  int wizards = 0;
  std::vector<int> pickerMarkets;
  // The hook refers to locals of this test, so it is cleared at the end of the body.
  gRunSmartDeal = [&](TComponent* owner, int market) {
    ++wizards;
    pickerMarkets.push_back(market);
    EXPECT_EQ(owner, frame);
    EXPECT_EQ(gInModal, 1);
  };
  frame->BuildTradingMenu();
  TMenuItem* wizard = ItemTagged(frame->MenuItem142, 101);
  TMenuItem* quick = ItemTagged(frame->MenuItem142, 102);
  ASSERT_NE(wizard, nullptr);
  ASSERT_NE(quick, nullptr);
  EXPECT_EQ(std::string(wizard->Caption().c_str()), "下单精灵");
  EXPECT_EQ(std::string(quick->Caption().c_str()), "闪电手");
  EXPECT_FALSE(frame->Panel4->Visible());
  EXPECT_EQ(frame->Panel4->Align(), alTop);
  EXPECT_EQ(frame->Panel4->Height(), 21);
  wizard->Click();
  EXPECT_EQ(wizards, 1);
  EXPECT_EQ(gInModal, 0);
  // The item works as a switch: the first click shows the panel, presses the tool button and
  // checks the item, the second hides the panel again.
  quick->Click();
  EXPECT_TRUE(frame->Panel4->Visible());
  EXPECT_TRUE(frame->ToolButton17->Down());
  EXPECT_TRUE(quick->Checked());
  EXPECT_EQ(frame->Panel4->Top(), frame->ToolBar1->Top() + frame->ToolBar1->Height()) << "under the tool bar";
  quick->Click();
  EXPECT_FALSE(frame->Panel4->Visible());
  EXPECT_TRUE(opened.empty()) << "no program started for either";
  EXPECT_TRUE(boxes.empty());

  // Over a chart the wizard's picker opens on the chart's market.
  FakeView* chart = AddView(VIEW_KIND_KLINE);
  ASSERT_NE(chart, nullptr);
  chart->Attr.instrument.market = 2;
  frame->Page()->SetActiveView(chart);
  wizard->Click();
  // The market is read at each click: -1 with no chart active, then 2 from the chart that has just
  // been made active.
  EXPECT_EQ(pickerMarkets, (std::vector<int>{-1, 2}));
  gRunSmartDeal = nullptr;
}

// Alt pressed and released alone in the running frame gives its own menu bar
// the keyboard; Esc gives it back.
// A run-time menu made again while its popup is open (here a trading program
// added in front of the others) leaves the popup's items running what they
// showed: "闪电手" shows the quick-order bar, not the wizard that the new
// menu has at its place; the menu is made again once the choice has run.
int gWizards = 0;

TEST_F(RuntimeMenus, AMenuMadeAgainWhileItsPopupIsOpenRunsTheItemChosen) {
  WriteProgram(1, "乙", ".\\trade.dat");
  frame->BuildTradingMenu();
  gWizards = 0;
  gRunSmartDeal = [](TComponent*, int) { ++gWizards; };
  ASSERT_FALSE(frame->Panel4->Visible());
  ASSERT_TRUE(shelltest::ChooseFromFrameMenuBar(*frame, {"交易", "闪电手"}, [this] {
    WriteProgram(0, "甲", ".\\trade.dat");
    frame->BuildTradingMenu();
  }));
  // The rebuild asked for during the popup is put off until the choice has run, so messages are
  // pumped before the new menu is looked at.
  EXPECT_TRUE(drive::PumpUntilIdle());
  gRunSmartDeal = nullptr;
  EXPECT_EQ(gWizards, 0);
  EXPECT_TRUE(frame->Panel4->Visible());
  const TMenuItem* added = ItemTagged(frame->MenuItem142, 1);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(std::string(added->Caption().c_str()), "甲");
  EXPECT_TRUE(ItemTagged(frame->MenuItem142, 102)->Checked()) << "the new menu shows the bar's state";
}

TEST_F(RuntimeMenus, AltAloneEntersTheFramesMenuBar) {
  EMenuBar* bar = frame->MenuBar();
  ASSERT_NE(bar, nullptr);
  // The keyboard where a user's is: in the active view.
  frame->Page()->ActiveView()->SetFocus();
  ASSERT_TRUE(drive::PumpUntilIdle());
  // The window with the keyboard is remembered, since Esc has to give the focus back to this very
  // one.
  HWND focus = GetFocus();
  ASSERT_NE(focus, nullptr);
  drive::KeyPress(focus, VK_MENU);
  ASSERT_TRUE(drive::PumpUntil([&] { return bar->KeyboardMode(); }, kBoundMs));
  EXPECT_EQ(bar->HotItem(), 0);
  drive::KeyPress(bar->Handle(), VK_RIGHT);
  ASSERT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(bar->HotItem(), 1);
  drive::KeyPress(bar->Handle(), VK_ESCAPE);
  ASSERT_TRUE(drive::PumpUntilIdle());
  EXPECT_FALSE(bar->KeyboardMode());
  EXPECT_EQ(GetFocus(), focus);
}

// The Alt chords of the frame and its charts, whether the frame takes the key
// as a hot key (Alt+F12, the drawing tools), the chart takes it (its arrows)
// or nobody does: none leaves the bar in keyboard mode, so the next arrow
// goes to the view.
TEST_F(RuntimeMenus, AltChordsLeaveTheFramesMenuBarAlone) {
  EMenuBar* bar = frame->MenuBar();
  ASSERT_NE(bar, nullptr);
  TMultiViewChild* view = frame->Page()->ActiveView();
  // A view that takes its keys whole, the press and the release, Alt held or
  // not (the frame takes only the press of its hot key).
  const auto own = [](TObject*, WORD& key, TShiftState) {
    // Setting the key to 0 tells the VCL that it has been handled. F11, 1 and F5 are left alone
    // and cover the chords that this view does not take.
    if (key == VK_LEFT || key == VK_RIGHT || key == VK_F12) key = 0;
  };
  view->OnKeyDown = own;
  view->OnKeyUp = own;
  view->SetFocus();
  ASSERT_TRUE(drive::PumpUntilIdle());
  const HWND focus = GetFocus();
  ASSERT_NE(focus, nullptr);
  // True once no keyboard message waits in the queue. PM_NOREMOVE only looks, so the check takes
  // no key away from the frame.
  auto keysTaken = [] {
    MSG waiting;
    return !PeekMessageA(&waiting, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE);
  };
  struct Chord {
    int vk;
    const char* name;
  };
  for (const Chord& c : {Chord{VK_F12, "Alt+F12"}, Chord{VK_LEFT, "Alt+Left"}, Chord{VK_RIGHT, "Alt+Right"},
                         Chord{VK_F11, "Alt+F11"}, Chord{'1', "Alt+1"}, Chord{VK_F5, "Alt+F5"}}) {
    drive::KeyPress(focus, c.vk, drive::kAlt);
    ASSERT_TRUE(drive::AppPumpUntil(keysTaken, kBoundMs));
    EXPECT_FALSE(bar->KeyboardMode()) << c.name;
    // After a failed check the bar is brought out of keyboard mode, so one bad chord does not make
    // the following ones fail too.
    if (bar->KeyboardMode()) {
      drive::KeyPress(bar->Handle(), VK_ESCAPE);
      ASSERT_TRUE(drive::AppPumpUntil(keysTaken, kBoundMs));
    }
  }
  // The counter-check: with the same view and handlers Alt alone does enter the bar, so the chords
  // above did not pass merely because the bar never reacts.
  drive::KeyPress(focus, VK_MENU);
  ASSERT_TRUE(drive::AppPumpUntil([&] { return bar->KeyboardMode(); }, kBoundMs)) << "Alt alone still enters";
  drive::KeyPress(bar->Handle(), VK_ESCAPE);
  ASSERT_TRUE(drive::AppPumpUntil(keysTaken, kBoundMs));
  view->OnKeyDown = nullptr;
  view->OnKeyUp = nullptr;
}

TEST_F(RuntimeMenus, WebItemsOpenTheTextAfterTheFirstColon) {
  ASSERT_GE(frame->N25->Count(), 1);
  TMenuItem* item = frame->N25->Items(0);
  item->Click();
  // The file changes but the menu is not rebuilt. The second click must still open the new
  // address, so the item reads its setting at the click.
  EXPECT_TRUE(WritePrivateProfileStringA("WEB", "Web1", "行情:http://b.example", kProgramSettingIni));
  item->Click();
  EXPECT_EQ(opened, (std::vector<std::string>{"http://a.example/x:y", "http://b.example"})) << "read again";
  EXPECT_TRUE(boxes.empty());

  opens = false;
  item->Click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "无法启动浏览器。  ");
  EXPECT_EQ(boxes[0].caption, "错误");

  opens = true;
  opened.clear();
  frame->MenuItem("N50")->Click();
  EXPECT_TRUE(opened.empty()) << "no Wap address: nothing";
  EXPECT_TRUE(WritePrivateProfileStringA("Web", "Wap", "http://wap.example", "..\\cfg\\setting.ini"));
  frame->MenuItem("N50")->Click();
  EXPECT_EQ(opened, (std::vector<std::string>{"http://wap.example"}));
}

TEST_F(RuntimeMenus, ColourSchemesReloadTheViewsOnlyOnAChange) {
  FakeView* list = View(VIEW_KIND_REPORT);
  ASSERT_NE(list, nullptr);
  FakeView* chart = AddView(VIEW_KIND_KLINE);
  ASSERT_EQ(frame->N33->Count(), 3);
  // Opening the frame and adding a view may have applied colours already; only calls from here on
  // count.
  list->colorChanges = chart->colorChanges = 0;

  frame->N33->Items(0)->Click();
  EXPECT_EQ(list->colorChanges, 0) << "the current scheme: nothing";

  frame->N33->Items(1)->Click();
  EXPECT_EQ(gCurrentTheme, 1);
  EXPECT_EQ(gColorTable[0], 101u);
  EXPECT_EQ(list->colorChanges, 1);
  EXPECT_EQ(chart->colorChanges, 1);
  EXPECT_TRUE(frame->N33->Items(1)->Checked());
  EXPECT_FALSE(frame->N33->Items(0)->Checked());
  // A missing key would give the default -1, which comes back as a huge unsigned number and cannot
  // pass for 1.
  EXPECT_EQ(GetPrivateProfileIntA("Parameter", "LastTheme", -1, UserFile(kUserSettingIni).path), 1u)
      << "kept when chosen";

  struct Step {
    int theme;
    COLORREF color;
  };
  TToolButton* next = frame->ToolButton("ToolButton15");
  // Stepping goes on from scheme 1 to 2, wraps to 0 and returns to 1. With the earlier choice from
  // the menu that makes four colour changes.
  for (const Step& step : {Step{2, 102}, Step{0, 100}, Step{1, 101}}) {
    next->Click();
    EXPECT_EQ(gCurrentTheme, step.theme);
    EXPECT_EQ(gColorTable[0], step.color);
    EXPECT_TRUE(frame->N33->Items(step.theme)->Checked()) << step.theme;
  }
  EXPECT_EQ(list->colorChanges, 4);

  // There are three schemes, so 9 is out of range. Plain modulo would give 10 % 3 = 1; the first
  // scheme is expected instead.
  gCurrentTheme = 9;
  next->Click();
  EXPECT_EQ(gCurrentTheme, 0) << "a current scheme beyond the menu wraps to the first";

  // Deleted from the end, so that index 1 still names the middle item. A deleted item leaves its
  // menu, and one scheme remains.
  delete frame->N33->Items(2);
  delete frame->N33->Items(1);
  const int changes = list->colorChanges;
  next->Click();
  EXPECT_EQ(gCurrentTheme, 0) << "one scheme: nothing to step to";
  EXPECT_EQ(list->colorChanges, changes);
}

// A settings file that cannot take the scheme is told when the user picks it,
// once a run, and the scheme is shown all the same.
TEST_F(RuntimeMenus, ASchemeTheSettingsCannotKeepIsToldWhenChosen) {
  const std::string settings = UserFile(kUserSettingIni).path;
  const std::string was = kxtest::ReadBytes(settings);
  // The notice is given once a run, so an earlier one is forgotten to let the box appear here. It
  // is forgotten again at the end for the tests that follow.
  ForgetNotSavedTold();
  {
    // Writes to the settings file are refused until this block ends. Two choices fall inside it,
    // scheme 2 and the step that wraps to 0, and together they may show one box.
    const platform::testing::RefusedFiles refused({settings});
    frame->N33->Items(2)->Click();
    frame->ToolButton("ToolButton15")->Click();
  }
  EXPECT_EQ(gCurrentTheme, 0);
  EXPECT_EQ(gColorTable[0], 100u);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "设置文件无法写入，显示风格没有保存。  ");
  EXPECT_EQ(kxtest::ReadBytes(settings), was);
  ForgetNotSavedTold();
}

TEST_F(RuntimeMenus, AZoneChoiceIsKeptAndReloadsTheCharts) {
  FakeView* list = View(VIEW_KIND_REPORT);
  FakeView* trend = AddView(VIEW_KIND_TREND);
  FakeView* chart = AddView(VIEW_KIND_KLINE);
  ASSERT_EQ(frame->N49->Count(), 3);
  list->loads = trend->loads = chart->loads = 0;
  HWND clock = frame->StatusPanels().StatusBox5->Handle();
  // Empties the clock's update region. No messages are pumped before the check, so a dirty area
  // found after the click comes from the click.
  ValidateRect(clock, nullptr);
  RECT dirty;

  frame->N49->Items(2)->Click();
  EXPECT_TRUE(GetUpdateRect(clock, &dirty, FALSE)) << "the status clock is drawn again in the chosen zone";
  EXPECT_EQ(gTimeZones.currentZone, 2u);
  EXPECT_EQ(GetPrivateProfileIntA("Parameter", "TimeZone", -1, UserFile(kUserSettingIni).path), 2u);
  EXPECT_TRUE(frame->N49->Items(2)->Checked());
  EXPECT_FALSE(frame->N49->Items(0)->Checked());
  // The trend and the chart load their content again for the new zone; the quote list does not.
  EXPECT_EQ(trend->loads, 1);
  EXPECT_EQ(chart->loads, 1);
  EXPECT_EQ(list->loads, 0);
}

TEST_F(RuntimeMenus, ABlockGoesToTheQuoteListAsATab) {
  FakeView* list = View(VIEW_KIND_REPORT);
  ASSERT_NE(list, nullptr);
  FakeView* chart = AddView(VIEW_KIND_KLINE);
  // The chart is made active, so the test can see the choice of a block move the activity to the
  // quote list.
  chart->Activate();
  list->Attr.blockTabCount = 2;
  list->Attr.blockIds[0] = 10;
  list->Attr.blockIds[1] = 20;

  // Block 20 is already the tab at index 1, so it is selected and no second tab is added.
  ShowBlockFromMenu(frame->Page(), 20);
  EXPECT_EQ(frame->Page()->ActiveView(), list);
  EXPECT_EQ(list->commands, (std::vector<std::pair<int, LPARAM>>{{kCmdSelectBlockTab, 1}}));

  list->commands.clear();
  ShowBlockFromMenu(frame->Page(), 30);
  // Block 30 has no tab: it is appended behind 10 and 20 and then selected at index 2. The order
  // matters, as index 2 does not exist before the append.
  EXPECT_EQ(list->commands, (std::vector<std::pair<int, LPARAM>>{{kCmdAppendBlockTab, 0}, {kCmdSelectBlockTab, 2}}));
  EXPECT_EQ(list->Attr.blockTabCount, 3u);
  EXPECT_EQ(list->Attr.blockIds[2], 30);

  list->commands.clear();
  list->Attr.blockTabCount = kMaxBlockTabs;
  // Fills the list with ids from 100 upwards. None is 999, so the block asked for would need a tab
  // beyond the limit.
  for (int i = 0; i < kMaxBlockTabs; ++i) list->Attr.blockIds[i] = static_cast<WORD>(100 + i);
  const VIEW_ATTR_12 before = list->Attr;
  ShowBlockFromMenu(frame->Page(), 999);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kTooManyBlockTabs);
  EXPECT_EQ(boxes[0].caption, "提示");
  EXPECT_TRUE(list->commands.empty());
  EXPECT_EQ(std::memcmp(&before, &list->Attr, sizeof before), 0) << "64 tabs: nothing changes";
}

TEST_F(RuntimeMenus, WithoutAQuoteListTheActiveCellBecomesOneOfThatBlock) {
  TMultiViewMain* page = frame->Page();
  ViewRecord trend;
  SetViewAttrDefaults(VIEW_KIND_TREND, &trend.attr);
  page->ReplaceView(*page->ActiveView()->Cell(), trend, true);
  ASSERT_TRUE(drive::PumpUntilIdle());
  ASSERT_EQ(View(VIEW_KIND_REPORT), nullptr);
  // Kept to show that the new list takes over the cell data of the view it replaces.
  MVCDATA_12* cellData = page->ActiveView()->CellData;

  // The handler reads the block id from the sender's Tag. The item belongs to the frame, which
  // frees it along with its other components, so the test does not delete it.
  frame->NClick([&] {
    auto* item = new TMenuItem(frame);
    item->Tag = 42;
    return item;
  }());
  ASSERT_TRUE(drive::PumpUntilIdle());
  FakeView* list = View(VIEW_KIND_REPORT);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(page->ActiveView(), list);
  EXPECT_EQ(list->CellData, cellData);
  EXPECT_EQ(list->Attr.blockTabCount, 1u);
  EXPECT_EQ(list->Attr.blockIds[0], 42);
  EXPECT_EQ(cellData->blockTabCount, 1u);
  EXPECT_EQ(cellData->blockIds[0], 42);
  // The replaced trend view is a FakeView too; had it been asked to store its state after the
  // block was set, 77 would stand here.
  EXPECT_EQ(cellData->currentBlock, 0u) << "the old view's state is not stored over it";
}

}  // namespace
