#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/testing/input/host_focus.h"
#include "platform/testing/input/menu_driver.h"
#include "platform/win/text/broken_text.h"
#include "platform/win/winapi.h"

namespace {

namespace drv = platform::testing;

struct Seen {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Seen> gSeen;
// Keys whose WM_SYSKEYDOWN and WM_SYSKEYUP the window handles itself and never
// hands to the default handling, as a program does with its hot keys.
std::vector<int> gOwnSysKeys;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITMENUPOPUP || msg == WM_COMMAND || msg == WM_SIZE || msg == WM_LBUTTONDOWN || msg == WM_CHAR ||
      msg == WM_CONTEXTMENU || msg == WM_KEYDOWN)
    gSeen.push_back({msg, wParam, lParam});
  if ((msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP) && std::find(gOwnSysKeys.begin(), gOwnSysKeys.end(), static_cast<int>(wParam)) != gOwnSysKeys.end())
    return 0;
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

std::vector<Seen> Of(UINT msg) {
  std::vector<Seen> out;
  for (const Seen& s : gSeen)
    if (s.msg == msg) out.push_back(s);
  return out;
}

// Rows of the image that hold more than one colour: painted text or marks.
int InkedRows(const drv::WindowImage& image) {
  int rows = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 1; x < image.width; ++x) {
      if (image.pixels[static_cast<size_t>(y) * image.width + x] != image.pixels[static_cast<size_t>(y) * image.width]) {
        ++rows;
        break;
      }
    }
  }
  return rows;
}

class MenuTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "KxMenuTest";
    RegisterClassA(&wc);
  }
  void SetUp() override {
    owner_ = CreateWindowExA(0, "KxMenuTest", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_TRUE(owner_);
    ASSERT_TRUE(drv::PumpUntilIdle());
    gSeen.clear();
  }
  void TearDown() override { DestroyWindow(owner_); }

  // 打开 / separator / 删除 (grayed) / 联动 (checked) / 周期 > (日线 radio checked, 周线 radio) / 属性 (default)
  static HMENU SampleMenu(HMENU* periods) {
    HMENU menu = CreatePopupMenu();
    *periods = CreatePopupMenu();
    AppendMenuA(*periods, MF_STRING | MFT_RADIOCHECK | MF_CHECKED, 10, "日线");
    AppendMenuA(*periods, MF_STRING | MFT_RADIOCHECK, 11, "周线");
    AppendMenuA(menu, MF_STRING, 1, "打开(&O)\tCtrl+O");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 2, "删除");
    AppendMenuA(menu, MF_STRING | MF_CHECKED, 3, "联动(&S)");
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(*periods), "周期");
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_DATA;
    info.wID = 4;
    info.fState = MFS_DEFAULT;
    info.dwItemData = 77;
    info.dwTypeData = const_cast<char*>("属性(&O)");
    InsertMenuItemA(menu, 99, TRUE, &info);  // past the end: appended
    return menu;
  }

  HWND owner_ = nullptr;
};

TEST_F(MenuTest, TrackingReturnsTheChosenCommand) {
  struct Case {
    std::vector<std::string> path;
    UINT id;
  };
  const Case cases[] = {
      {{"打开(&O)\tCtrl+O"}, 1}, {{"周期", "周线"}, 11}, {{"属性(&O)"}, 4},
      {{"删除"}, 0},  // grayed: clicking it does nothing
      {{}, 0},        // dismissed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.empty() ? "(dismissed)" : c.path.back());
    HMENU periods;
    HMENU menu = SampleMenu(&periods);
    gSeen.clear();
    drv::AnswerNextMenu(c.path);
    EXPECT_EQ(static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, 150, 150, 0, owner_, nullptr)), c.id);
    EXPECT_TRUE(Of(WM_COMMAND).empty());
    // The owner hears of each menu before it opens.
    auto inits = Of(WM_INITMENUPOPUP);
    ASSERT_GE(inits.size(), 1u);
    EXPECT_EQ(inits[0].wParam, reinterpret_cast<WPARAM>(menu));
    if (c.path.size() == 2) {
      ASSERT_EQ(inits.size(), 2u);
      EXPECT_EQ(inits[1].wParam, reinterpret_cast<WPARAM>(periods));
      EXPECT_EQ(LOWORD(inits[1].lParam), 4);  // its position in the parent
    }
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(IsMenu(periods));  // destroyed with its parent
  }
}

TEST_F(MenuTest, TheMenuShowsItsItemsStates) {
  HMENU periods;
  HMENU menu = SampleMenu(&periods);
  drv::AnswerNextMenu({"周期", "日线"});
  ASSERT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 150, 150, 0, owner_, nullptr), 10);
  auto shown = drv::LastMenusShown();
  ASSERT_EQ(shown.size(), 2u);
  struct Expected {
    const char* caption;
    bool separator, enabled, checked, radio, isDefault, submenu;
  };
  const Expected top[] = {
      {"打开(&O)\tCtrl+O", false, true, false, false, false, false},
      {"", true, true, false, false, false, false},
      {"删除", false, false, false, false, false, false},
      {"联动(&S)", false, true, true, false, false, false},
      {"周期", false, true, false, false, false, true},
      {"属性(&O)", false, true, false, false, true, false},
  };
  ASSERT_EQ(shown[0].items.size(), std::size(top));
  for (size_t i = 0; i < std::size(top); ++i) {
    SCOPED_TRACE(i);
    const drv::ShownMenuItem& item = shown[0].items[i];
    EXPECT_EQ(item.caption, top[i].caption);
    EXPECT_EQ(item.separator, top[i].separator);
    EXPECT_EQ(item.enabled, top[i].enabled);
    EXPECT_EQ(item.checked, top[i].checked);
    EXPECT_EQ(item.radio, top[i].radio);
    EXPECT_EQ(item.isDefault, top[i].isDefault);
    EXPECT_EQ(item.submenu, top[i].submenu);
  }
  ASSERT_EQ(shown[1].items.size(), 2u);
  EXPECT_TRUE(shown[1].items[0].radio && shown[1].items[0].checked);
  EXPECT_TRUE(shown[1].items[1].radio && !shown[1].items[1].checked);
  // Text is painted on five item rows and a separator line between.
  EXPECT_GT(shown[0].image.height, 5 * 10);
  EXPECT_GE(InkedRows(shown[0].image), 5 * 5);
  DestroyMenu(menu);
}

TEST_F(MenuTest, WithoutReturnCommandTheOwnerGetsWmCommand) {
  HMENU periods;
  HMENU menu = SampleMenu(&periods);
  drv::AnswerNextMenu({"联动(&S)"});
  EXPECT_TRUE(TrackPopupMenu(menu, 0, 150, 150, 0, owner_, nullptr));
  ASSERT_TRUE(drv::PumpUntil([] { return !Of(WM_COMMAND).empty(); }, drv::kPumpTimeoutMs));
  EXPECT_EQ(Of(WM_COMMAND)[0].wParam, 3u);
  EXPECT_EQ(Of(WM_COMMAND)[0].lParam, 0);
  DestroyMenu(menu);
}

TEST_F(MenuTest, ItemsAreInsertedByPositionOrCommandWithBoundedText) {
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 1, "一");
  AppendMenuA(menu, MF_STRING, 3, "三");
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_ID | MIIM_STRING;
  info.wID = 2;
  info.dwTypeData = const_cast<char*>("二二");
  info.cch = 3;  // cuts inside the second character: only the first stays
  ASSERT_TRUE(InsertMenuItemA(menu, 3, FALSE, &info));  // before command 3
  info.wID = 0;
  info.cch = 0;
  info.dwTypeData = const_cast<char*>("零");
  ASSERT_TRUE(InsertMenuItemA(menu, 0, TRUE, &info));
  EXPECT_EQ(GetMenuItemCount(menu), 4);
  const UINT ids[] = {0, 1, 2, 3};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(GetMenuItemID(menu, i), ids[i]);
  drv::AnswerNextMenu({});
  TrackPopupMenu(menu, TPM_RETURNCMD, 150, 150, 0, owner_, nullptr);
  ASSERT_EQ(drv::LastMenusShown().size(), 1u);
  EXPECT_EQ(drv::LastMenusShown()[0].items[2].caption, "二");

  info.cbSize = 0;
  EXPECT_FALSE(InsertMenuItemA(menu, 0, TRUE, &info));
  EXPECT_FALSE(AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), "self"));
  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_FALSE(DestroyMenu(menu));
  EXPECT_EQ(GetMenuItemCount(menu), -1);
  EXPECT_FALSE(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner_, nullptr));
}

TEST_F(MenuTest, AMenuBarTakesAStripAboveTheClientArea) {
  RECT before;
  GetClientRect(owner_, &before);
  POINT originBefore{0, 0};
  ClientToScreen(owner_, &originBefore);
  HMENU bar = CreateMenu();
  HMENU control = CreatePopupMenu();
  AppendMenuA(control, MF_STRING, 21, "添加行(&A)");
  AppendMenuA(control, MF_STRING, 22, "关闭(&C)");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(control), "控制(&C)");
  AppendMenuA(bar, MF_STRING, 23, "帮助(&H)");
  ASSERT_TRUE(SetMenu(owner_, bar));
  EXPECT_EQ(GetMenu(owner_), bar);
  RECT after;
  GetClientRect(owner_, &after);
  const int strip = before.bottom - after.bottom;
  EXPECT_GE(strip, GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(after.right, before.right);
  POINT origin{0, 0};
  ClientToScreen(owner_, &origin);
  EXPECT_EQ(origin.y, originBefore.y + strip);
  ASSERT_FALSE(Of(WM_SIZE).empty());
  EXPECT_EQ(HIWORD(Of(WM_SIZE).back().lParam), after.bottom);

  // Client coordinates start below the bar, for input and for painting.
  drv::Click(owner_, 7, 9);
  ASSERT_TRUE(drv::PumpUntil([] { return !Of(WM_LBUTTONDOWN).empty(); }, drv::kPumpTimeoutMs));
  EXPECT_EQ(GET_X_LPARAM(Of(WM_LBUTTONDOWN)[0].lParam), 7);
  EXPECT_EQ(GET_Y_LPARAM(Of(WM_LBUTTONDOWN)[0].lParam), 9);

  gSeen.clear();
  ASSERT_TRUE(drv::ChooseFromMenuBar(owner_, {"控制(&C)", "关闭(&C)"}));
  ASSERT_TRUE(drv::PumpUntil([] { return !Of(WM_COMMAND).empty(); }, drv::kPumpTimeoutMs));
  EXPECT_EQ(LOWORD(Of(WM_COMMAND)[0].wParam), 22);
  ASSERT_FALSE(Of(WM_INITMENUPOPUP).empty());
  EXPECT_EQ(Of(WM_INITMENUPOPUP)[0].wParam, reinterpret_cast<WPARAM>(control));

  gSeen.clear();
  ASSERT_TRUE(drv::ClickMenuBarItem(owner_, "帮助(&H)"));
  ASSERT_TRUE(drv::PumpUntil([] { return !Of(WM_COMMAND).empty(); }, drv::kPumpTimeoutMs));
  EXPECT_EQ(LOWORD(Of(WM_COMMAND)[0].wParam), 23);
  EXPECT_FALSE(drv::ClickMenuBarItem(owner_, "无此项"));

  ASSERT_TRUE(SetMenu(owner_, nullptr));
  GetClientRect(owner_, &after);
  EXPECT_EQ(after.bottom, before.bottom);
  DestroyMenu(bar);
}

// Child windows share the window's widget with the bar: a child at client 0,0
// lies below the bar on screen, whether it was made before or after the bar,
// and moves back up when the bar goes.
TEST_F(MenuTest, ChildrenStayBelowTheMenuBar) {
  auto screenTop = [](HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return r.top;
  };
  auto clientTop = [this] {
    POINT origin{0, 0};
    ClientToScreen(owner_, &origin);
    return origin.y;
  };
  HWND before = CreateWindowExA(0, "KxMenuTest", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, owner_, nullptr, nullptr,
                                nullptr);
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_STRING, 31, "文件(&F)");
  ASSERT_TRUE(SetMenu(owner_, bar));
  HWND after = CreateWindowExA(0, "KxMenuTest", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 30, 50, 20, owner_,
                               nullptr, nullptr, nullptr);
  EXPECT_EQ(screenTop(before), clientTop());
  EXPECT_EQ(screenTop(after), clientTop() + 30);
  SetWindowPos(before, nullptr, 0, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(screenTop(before), clientTop() + 5);
  RECT placed;
  GetWindowRect(before, &placed);
  POINT inParent{placed.left, placed.top};
  ScreenToClient(owner_, &inParent);
  EXPECT_EQ(inParent.y, 5);

  ASSERT_TRUE(SetMenu(owner_, nullptr));
  EXPECT_EQ(screenTop(before), clientTop() + 5);
  EXPECT_EQ(screenTop(after), clientTop() + 30);
  DestroyWindow(before);
  DestroyWindow(after);
  DestroyMenu(bar);
}

// The window system's keyboard route into the bar: Alt alone or F10 enters it
// on its first item, the arrows move, Enter or Down opens, Esc leaves, and
// Alt+letter opens the item of that mnemonic; while the bar has the keyboard
// the window gets no keys.
TEST_F(MenuTest, TheKeyboardReachesEveryBarItem) {
  HMENU bar = CreateMenu();
  HMENU control = CreatePopupMenu();
  AppendMenuA(control, MF_STRING, 21, "添加行(&A)");
  AppendMenuA(control, MF_STRING, 22, "关闭(&C)");
  HMENU view = CreatePopupMenu();
  AppendMenuA(view, MF_STRING, 31, "放大");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(control), "控制(&C)");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view), "视图(&V)");
  AppendMenuA(bar, MF_STRING, 23, "帮助(&H)");
  ASSERT_TRUE(SetMenu(owner_, bar));
  SetFocus(owner_);
  ASSERT_TRUE(drv::PumpUntilIdle());
  auto press = [this](int vk, unsigned modifiers = drv::kNoModifier) {
    drv::KeyPress(owner_, vk, modifiers);
    EXPECT_TRUE(drv::PumpUntilIdle());
  };
  auto command = [] { return drv::PumpUntil([] { return !Of(WM_COMMAND).empty(); }, drv::kPumpTimeoutMs); };
  auto highlighted = [this] { return drv::HighlightedMenuBarItem(owner_); };

  press(VK_MENU);
  EXPECT_EQ(highlighted(), "控制(&C)");
  press(VK_RIGHT);
  EXPECT_EQ(highlighted(), "视图(&V)");
  press(VK_LEFT);
  press(VK_LEFT);
  EXPECT_EQ(highlighted(), "帮助(&H)") << "round the bar";
  press('Q');  // no item of that mnemonic
  EXPECT_TRUE(Of(WM_CHAR).empty()) << "the bar has the keyboard";
  press(VK_ESCAPE);
  EXPECT_EQ(highlighted(), "");
  press('Q');
  EXPECT_FALSE(Of(WM_CHAR).empty()) << "keys reach the window again";

  // F10, then Enter opens the popup with its first item highlighted.
  gSeen.clear();
  press(VK_F10);
  EXPECT_EQ(highlighted(), "控制(&C)");
  std::string first;
  drv::AnswerNextMenu({"关闭(&C)"}, [&] { first = drv::ActiveMenuItem(); });
  drv::KeyPress(owner_, VK_RETURN);
  ASSERT_TRUE(command());
  EXPECT_EQ(LOWORD(Of(WM_COMMAND)[0].wParam), 22);
  EXPECT_EQ(first, "添加行(&A)");
  EXPECT_EQ(highlighted(), "") << "a command ends the mode";

  // Right in an open popup goes on to the next item's popup.
  gSeen.clear();
  press(VK_MENU);
  drv::AnswerNextMenu({}, [] { drv::KeyInOpenMenu(VK_RIGHT); });
  drv::AnswerNextMenu({"放大"});
  drv::KeyPress(owner_, VK_DOWN);
  ASSERT_TRUE(command());
  EXPECT_EQ(LOWORD(Of(WM_COMMAND)[0].wParam), 31);

  // Alt+letter: a popup opens, a command item runs; Alt with another key between does not enter the bar.
  struct Case {
    int letter;
    UINT id;
    bool popup;
  };
  for (const Case& c : {Case{'V', 31, true}, Case{'H', 23, false}}) {
    gSeen.clear();
    if (c.popup) drv::AnswerNextMenu({"放大"});
    drv::KeyPress(owner_, c.letter, drv::kAlt);
    ASSERT_TRUE(command());
    EXPECT_EQ(LOWORD(Of(WM_COMMAND)[0].wParam), c.id);
    EXPECT_EQ(highlighted(), "");
  }

  // Esc in a popup goes back to the bar; a click elsewhere leaves it.
  press(VK_MENU);
  drv::AnswerNextMenu({});
  const int answered = drv::MenusAnswered();
  drv::KeyPress(owner_, VK_DOWN);
  ASSERT_TRUE(drv::PumpUntil([&] { return drv::MenusAnswered() > answered; }, drv::kPumpTimeoutMs));
  EXPECT_TRUE(drv::PumpUntilIdle());
  EXPECT_EQ(highlighted(), "控制(&C)");
  drv::Click(owner_, 20, 20);
  EXPECT_TRUE(drv::PumpUntilIdle());
  EXPECT_EQ(highlighted(), "");
  SetMenu(owner_, nullptr);
  DestroyMenu(bar);
}

// A stray lead byte (typed, or left by a cut elsewhere) is a character of its
// own: the "&" after it still marks the mnemonic, and a caption cut to its
// count of bytes keeps the whole character after it.
TEST_F(MenuTest, AStrayLeadByteLeavesTheCharacterAfterItWhole) {
  const platform::BrokenTextAllowed stray;  // the captions are broken on purpose
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_STRING, 51, "\xB0&K");
  ASSERT_TRUE(SetMenu(owner_, bar));
  SetFocus(owner_);
  ASSERT_TRUE(drv::PumpUntilIdle());
  drv::KeyPress(owner_, 'K', drv::kAlt);
  ASSERT_TRUE(drv::PumpUntil([] { return !Of(WM_COMMAND).empty(); }, drv::kPumpTimeoutMs)) << "Alt+K";
  EXPECT_EQ(LOWORD(Of(WM_COMMAND)[0].wParam), 51);

  const struct {
    const char* text;
    UINT cch;           // 0: up to the NUL
    const char* shown;  // the stray byte shows as a mark
  } cases[] = {
      {"\xB0(&K)", 0, "?(&K)"},
      {"\xFF期", 3, "?期"},            // 0xFF leads no pair
      {"期\xB0" "1", 4, "期?1"},         // "1" is no trail byte, nor the start of a longer code
      {"期期", 3, "期"},               // cut inside the second character
  };
  HMENU menu = CreatePopupMenu();
  for (const auto& c : cases) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_STRING;
    info.wID = 60;
    info.dwTypeData = const_cast<char*>(c.text);
    info.cch = c.cch;
    ASSERT_TRUE(InsertMenuItemA(menu, GetMenuItemCount(menu), TRUE, &info));
  }
  drv::AnswerNextMenu({});
  TrackPopupMenu(menu, TPM_RETURNCMD, 150, 150, 0, owner_, nullptr);
  ASSERT_EQ(drv::LastMenusShown().size(), 1u);
  const std::vector<drv::ShownMenuItem> shown = drv::LastMenusShown()[0].items;
  ASSERT_EQ(shown.size(), std::size(cases));
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].caption, cases[i].shown) << i;
  DestroyMenu(menu);
  SetMenu(owner_, nullptr);
  DestroyMenu(bar);
}

// Keys as the host delivers them: the bar has the keyboard only in the
// window system's own mode, so Esc leaves it and the next Alt or F10 enters
// it again (the bar of a dialog took Esc for itself, and the next F10 only
// left the mode Esc should have ended).
TEST_F(MenuTest, AfterEscTheNextAltOrF10EntersTheBarAgain) {
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_STRING, 41, "帮助(&H)");
  ASSERT_TRUE(SetMenu(owner_, bar));
  ASSERT_TRUE(drv::ReturnToProgram(owner_));
  SetFocus(owner_);
  ASSERT_TRUE(drv::PumpUntilIdle());
  for (int first : {VK_MENU, VK_F10}) {
    for (int then : {VK_MENU, VK_F10}) {
      drv::HostKeyPress(first);
      ASSERT_EQ(drv::HighlightedMenuBarItem(owner_), "帮助(&H)");
      drv::HostKeyPress(VK_ESCAPE);
      ASSERT_EQ(drv::HighlightedMenuBarItem(owner_), "");
      drv::HostKeyPress(then);
      EXPECT_EQ(drv::HighlightedMenuBarItem(owner_), "帮助(&H)") << first << " then Esc then " << then;
      drv::HostKeyPress(VK_ESCAPE);
      EXPECT_EQ(drv::HighlightedMenuBarItem(owner_), "");
    }
  }
  SetMenu(owner_, nullptr);
  DestroyMenu(bar);
}

// Alt held through Alt+Tab away and back: its release is no tap of Alt alone.
TEST_F(MenuTest, AltReleasedAfterTheFocusCameBackEntersNoMenu) {
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_STRING, 41, "帮助(&H)");
  ASSERT_TRUE(SetMenu(owner_, bar));
  SetFocus(owner_);
  drv::KeyDown(owner_, VK_MENU);
  ASSERT_TRUE(drv::PumpUntilIdle());
  ASSERT_TRUE(drv::LeaveProgram());
  ASSERT_TRUE(drv::ReturnToProgram(owner_));
  drv::KeyUp(owner_, VK_MENU);  // let go only now
  ASSERT_TRUE(drv::PumpUntilIdle());
  EXPECT_EQ(drv::HighlightedMenuBarItem(owner_), "");
  drv::KeyPress(owner_, VK_MENU);
  ASSERT_TRUE(drv::PumpUntilIdle());
  EXPECT_EQ(drv::HighlightedMenuBarItem(owner_), "帮助(&H)") << "a tap of Alt still enters";
  drv::KeyPress(owner_, VK_ESCAPE);
  ASSERT_TRUE(drv::PumpUntilIdle());
  SetMenu(owner_, nullptr);
  DestroyMenu(bar);
}

// Alt released enters the bar only when no other key went down while it was
// held: also when the window handled that key itself and the default handling
// never saw it (a hot key such as Alt+F12, an arrow a chart takes). The next
// arrow then reaches the window, not the bar.
TEST_F(MenuTest, AnAltChordLeavesTheBarAloneWhoeverHandledItsKey) {
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_STRING, 41, "系统(&S)");
  AppendMenuA(bar, MF_STRING, 42, "帮助(&H)");
  ASSERT_TRUE(SetMenu(owner_, bar));
  SetFocus(owner_);
  gOwnSysKeys = {VK_F12, VK_LEFT, VK_RIGHT, VK_F7};
  ASSERT_TRUE(drv::PumpUntilIdle());
  struct Chord {
    int vk;
    const char* name;
  };
  const Chord chords[] = {{VK_F12, "Alt+F12, the window's own"}, {VK_LEFT, "Alt+Left, the window's own"},
                          {VK_RIGHT, "Alt+Right, the window's own"}, {VK_F7, "Alt+F7, the window's own"},
                          {VK_F11, "Alt+F11"}, {'1', "Alt+1"}, {VK_F5, "Alt+F5"}, {VK_DOWN, "Alt+Down"},
                          {VK_SHIFT, "Alt+Shift"}, {VK_CONTROL, "Alt+Ctrl"}};
  for (const Chord& c : chords) {
    drv::KeyPress(owner_, c.vk, drv::kAlt);
    ASSERT_TRUE(drv::PumpUntilIdle());
    EXPECT_EQ(drv::HighlightedMenuBarItem(owner_), "") << c.name;
    gSeen.clear();
    drv::KeyPress(owner_, VK_LEFT);
    ASSERT_TRUE(drv::PumpUntilIdle());
    const std::vector<Seen> keys = Of(WM_KEYDOWN);
    EXPECT_TRUE(keys.size() == 1 && keys[0].wParam == VK_LEFT) << "Left after " << c.name << " went to the bar";
    if (!drv::HighlightedMenuBarItem(owner_).empty()) drv::KeyPress(owner_, VK_ESCAPE);
    ASSERT_TRUE(drv::PumpUntilIdle());
  }
  drv::KeyPress(owner_, VK_MENU);
  ASSERT_TRUE(drv::PumpUntilIdle());
  EXPECT_EQ(drv::HighlightedMenuBarItem(owner_), "系统(&S)") << "a tap of Alt alone still enters";
  drv::KeyPress(owner_, VK_ESCAPE);
  ASSERT_TRUE(drv::PumpUntilIdle());
  gOwnSysKeys.clear();
  SetMenu(owner_, nullptr);
  DestroyMenu(bar);
}

// Shift+F10 and the Menu key ask the focus window for its context menu at no
// point: (-1, -1).
TEST_F(MenuTest, ShiftF10AndTheMenuKeyAskForTheContextMenu) {
  HWND child = CreateWindowExA(0, "KxMenuTest", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, owner_, nullptr, nullptr,
                               nullptr);
  SetFocus(child);
  ASSERT_TRUE(drv::PumpUntilIdle());
  drv::KeyPress(child, VK_F10, drv::kShift);
  drv::KeyPress(child, VK_APPS);
  ASSERT_TRUE(drv::PumpUntil([] { return Of(WM_CONTEXTMENU).size() >= 4; }, drv::kPumpTimeoutMs));
  // Each reaches the child, then its parent by the default handling.
  for (const Seen& s : Of(WM_CONTEXTMENU)) {
    EXPECT_EQ(s.wParam, reinterpret_cast<WPARAM>(child));
    EXPECT_EQ(GET_X_LPARAM(s.lParam), -1);
    EXPECT_EQ(GET_Y_LPARAM(s.lParam), -1);
  }
  EXPECT_EQ(Of(WM_CONTEXTMENU).size(), 4u);
  DestroyWindow(child);
}

// A popup menu holds the keyboard while it is open: Shift let go over it (as
// after Shift+F10) sends its key-up there, so the keys are read again from
// the host as it closes and Shift is not left held.
TEST_F(MenuTest, ModifiersLetGoOverAPopupAreUpOnceItCloses) {
  for (const int modifier : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
    SetFocus(owner_);
    drv::KeyDown(owner_, modifier);
    ASSERT_TRUE(drv::PumpUntilIdle());
    ASSERT_LT(GetKeyState(modifier), 0) << modifier;
    HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 1, "x");
    drv::AnswerNextMenu({});
    TrackPopupMenu(popup, TPM_RETURNCMD, 120, 120, 0, owner_, nullptr);
    DestroyMenu(popup);
    EXPECT_GE(GetKeyState(modifier), 0) << modifier;
    EXPECT_GE(GetAsyncKeyState(modifier), 0) << modifier;
    drv::KeyPress(owner_, 'A');
    ASSERT_TRUE(drv::PumpUntilIdle());
    ASSERT_FALSE(Of(WM_CHAR).empty()) << modifier;
    EXPECT_EQ(Of(WM_CHAR).back().wParam, static_cast<WPARAM>('a')) << modifier;
    gSeen.clear();
  }
}

// A window that pops its menu up on the right button's press and, as any
// window does, on the context-menu request its release makes: a right click
// brings one menu, whose item is chosen by mouse or by key, and no second
// menu opens under the first once it closes.
LRESULT CALLBACK PressMenuProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_RBUTTONDOWN || msg == WM_CONTEXTMENU) {
    gSeen.push_back({msg, wParam, lParam});
    HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 7, "显示经纪队列(&B)");
    const UINT id = static_cast<UINT>(TrackPopupMenu(popup, TPM_RETURNCMD, 120, 120, 0, hwnd, nullptr));
    DestroyMenu(popup);
    if (id) gSeen.push_back({WM_COMMAND, id, 0});
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(MenuTest, AMenuOpenedByAPressIsTheOnlyOneTheClickOpens) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = PressMenuProc;
  wc.lpszClassName = "KxPressMenu";
  RegisterClassA(&wc);
  HWND grid = CreateWindowExA(0, "KxPressMenu", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, owner_, nullptr, nullptr,
                              nullptr);
  ASSERT_TRUE(drv::PumpUntilIdle());
  struct Case {
    const char* how;
    bool byKey;
  };
  for (const Case c : {Case{"by mouse", false}, Case{"by key", true}}) {
    SCOPED_TRACE(c.how);
    gSeen.clear();
    const int before = drv::MenusAnswered();
    if (c.byKey)
      drv::AnswerNextMenu({}, [] {
        drv::KeyInOpenMenu(VK_DOWN);
        drv::KeyInOpenMenu(VK_RETURN);
      });
    else
      drv::AnswerNextMenu({"显示经纪队列(&B)"});
    drv::Click(grid, 40, 30, drv::Button::kRight);
    ASSERT_TRUE(drv::PumpUntilIdle());
    EXPECT_EQ(drv::MenusAnswered() - before, 1) << "one menu, closed by the choice";
    EXPECT_EQ(drv::DropMenuAnswers(), 0);
    EXPECT_TRUE(Of(WM_CONTEXTMENU).empty()) << "the release went to the menu";
    ASSERT_EQ(Of(WM_COMMAND).size(), 1u);
    EXPECT_EQ(Of(WM_COMMAND)[0].wParam, 7u);
  }
  DestroyWindow(grid);
}

}  // namespace
