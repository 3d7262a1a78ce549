// The frame's skinned menu bar: items open their submenus and run the chosen
// entry, hidden and cut-off items, the window buttons and double clicks.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/testing/input/menu_driver.h"
#include "platform/vcl/forms/menus.h"
#include "shell/menus/menu_bar.h"
#include "shell/dialogs/tests/shell_dialog_fixture.h"

namespace {

using namespace shelltest;

constexpr int kBarHeight = 26;
constexpr COLORREF kHot = RGB(10, 200, 40);

std::vector<UINT> gSysCommands;

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SYSCOMMAND) {
    gSysCommands.push_back(static_cast<UINT>(wParam & 0xFFF0));
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A main menu whose second bar item is hidden, as the frame hides some.
class MenuBarTest : public DialogTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DialogTest::SetUp());
    (void)CreateDirectoryA("skin", nullptr);  // may exist already
    (void)CreateDirectoryA("skin\\default", nullptr);  // may exist already
    EXPECT_TRUE(WritePrivateProfileStringA("Color", "HotBackground", "2672650", ".\\skin\\default\\skin.ini"));  // kHot
    menu = new TMainMenu(nullptr);
    TMenuItem* system = Add(menu->Items(), "系统");
    Add(system, "连接主站(&C)");
    Add(system, "-");
    Add(system, "退出(&X)");
    Add(menu->Items(), "隐藏")->SetVisible(false);
    TMenuItem* page = Add(menu->Items(), "页面");
    Add(page, "新建页面(&N)");
    TMenuItem* import = Add(page, "导入页面(&I)");
    Add(import, "早盘");
    Add(import, "午盘");
    Add(page, "旧页面")->SetVisible(false);
    Add(page, "删除页面(&D)");
    Add(menu->Items(), "帮助");

    WNDCLASSA wc{};
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = "MenuBarHost";
    RegisterClassA(&wc);
    host = CreateWindowExA(0, "MenuBarHost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 600, 200, nullptr,
                           nullptr, nullptr, nullptr);
    gSysCommands.clear();
  }
  void TearDown() override {
    bar.reset();
    DestroyWindow(host);
    delete menu;
    DialogTest::TearDown();
  }

  TMenuItem* Add(TMenuItem* parent, const char* caption) {
    auto* item = new TMenuItem(menu);
    item->SetCaption(caption);
    item->OnClick = [this, item](TObject*) { clicks.push_back(item->Caption().c_str()); };
    parent->Add(item);
    return item;
  }

  void MakeBar(int width) {
    bar = std::make_unique<EMenuBar>(menu);
    ASSERT_EQ(bar->Create(0, WS_CHILD | WS_VISIBLE, 0, 0, width, kBarHeight, host), 1);
    bar->Layout();
    bar->OnSize(width, kBarHeight);
    ASSERT_TRUE(drive::PumpUntilPainted(host));
  }

  POINT Centre(int shown) const {
    const RECT r = bar->ItemRect(shown);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  TMainMenu* menu = nullptr;
  HWND host = nullptr;
  std::unique_ptr<EMenuBar> bar;
  std::vector<std::string> clicks;
};

TEST_F(MenuBarTest, ChoosingFromAnItemsPopupRunsThatEntry) {
  MakeBar(600);
  ASSERT_EQ(bar->RectCount(), 3) << "the hidden item takes no place";
  EXPECT_EQ(bar->ItemRect(0).left, 20);
  EXPECT_EQ(bar->ItemRect(1).left, bar->ItemRect(0).right);
  const struct {
    int shown;
    std::vector<std::string> path;
    std::vector<std::string> listed;  // the popup's entries, "" for a line
    std::vector<std::string> clicks;  // bar item, submenus on the way, the entry
  } cases[] = {
      {1, {"导入页面(&I)", "午盘"}, {"新建页面(&N)", "导入页面(&I)", "删除页面(&D)"}, {"页面", "导入页面(&I)", "午盘"}},
      {0, {"退出(&X)"}, {"连接主站(&C)", "", "退出(&X)"}, {"系统", "退出(&X)"}},
      {1, {"删除页面(&D)"}, {"新建页面(&N)", "导入页面(&I)", "删除页面(&D)"}, {"页面", "导入页面(&I)", "删除页面(&D)"}},
      {2, {}, {}, {"帮助"}},
  };
  // Neighbouring cases click different items: a second click on the same one would be a double click.
  for (const auto& c : cases) {
    clicks.clear();
    if (!c.listed.empty()) drive::AnswerNextMenu(c.path);
    const int answered = drive::MenusAnswered();
    const POINT p = Centre(c.shown);
    EXPECT_EQ(bar->ItemAtPoint(p.x, p.y), c.shown == 0 ? 0 : c.shown + 1);
    drive::Click(bar->Handle(), p.x, p.y);
    ASSERT_TRUE(drive::PumpUntilIdle());
    EXPECT_EQ(clicks, c.clicks) << c.shown;
    EXPECT_EQ(bar->HotItem(), -1);
    if (c.listed.empty()) continue;
    ASSERT_EQ(drive::MenusAnswered(), answered + 1);
    const std::vector<drive::ShownMenu> shown = drive::LastMenusShown();
    ASSERT_FALSE(shown.empty());
    std::vector<std::string> listed;
    for (const auto& item : shown[0].items) listed.push_back(item.caption);
    EXPECT_EQ(listed, c.listed);
  }
}

// The keyboard route in: the first item hot, arrows round the shown items,
// Down opens, a choice or Esc gives the keyboard back where it was.
TEST_F(MenuBarTest, FromTheKeyboardEveryItemOpens) {
  MakeBar(600);
  SetFocus(host);
  EXPECT_FALSE(bar->EnterByKeyboard('X')) << "no item of that mnemonic";
  ASSERT_TRUE(bar->EnterByKeyboard(0));
  EXPECT_TRUE(bar->KeyboardMode());
  EXPECT_EQ(bar->HotItem(), 0);
  auto press = [this](int vk) {
    drive::KeyPress(bar->Handle(), vk);
    EXPECT_TRUE(drive::PumpUntilIdle());
  };
  press(VK_LEFT);
  EXPECT_EQ(bar->HotItem(), 2) << "round the shown items";
  press(VK_LEFT);
  EXPECT_EQ(bar->HotItem(), 1);
  drive::AnswerNextMenu({"删除页面(&D)"});
  press(VK_DOWN);
  EXPECT_EQ(clicks, (std::vector<std::string>{"页面", "导入页面(&I)", "删除页面(&D)"}));
  EXPECT_FALSE(bar->KeyboardMode());
  EXPECT_EQ(bar->HotItem(), -1);
  EXPECT_EQ(GetFocus(), host);

  ASSERT_TRUE(bar->EnterByKeyboard(0));
  drive::AnswerNextMenu({});
  press(VK_RETURN);
  EXPECT_TRUE(bar->KeyboardMode()) << "Esc in the popup goes back to the bar";
  EXPECT_EQ(bar->HotItem(), 0);
  press(VK_ESCAPE);
  EXPECT_FALSE(bar->KeyboardMode());
  EXPECT_EQ(bar->HotItem(), -1);
  EXPECT_EQ(GetFocus(), host);
}

TEST_F(MenuBarTest, TheHotItemIsDrawnAndHiddenOrCutOffItemsAreNot) {
  MakeBar(600);
  const POINT first = Centre(0);
  drive::MouseMove(bar->Handle(), first.x, first.y);
  ASSERT_TRUE(drive::PumpUntilPainted(host));
  EXPECT_EQ(bar->HotItem(), 0);
  drive::WindowImage image = drive::GrabWindow(bar->Handle());
  EXPECT_EQ(image.Pixel(bar->ItemRect(0).left + 3, first.y), kHot);
  EXPECT_NE(image.Pixel(bar->ItemRect(1).left + 3, first.y), kHot);

  // A window narrower than the items: the cut-off ones are neither drawn nor hit.
  const RECT third = bar->ItemRect(2);
  SetWindowPos(bar->Handle(), nullptr, 0, 0, third.right - 1, kBarHeight, SWP_NOMOVE | SWP_NOZORDER);
  ASSERT_TRUE(drive::PumpUntilPainted(host));
  EXPECT_EQ(bar->ShownItems(), 2);
  const int x = (third.left + third.right) / 2 - 10;
  drive::MouseMove(bar->Handle(), x, first.y);
  ASSERT_TRUE(drive::PumpUntilPainted(host));
  EXPECT_EQ(bar->HitTest(x, first.y), -1);
  EXPECT_EQ(bar->HotItem(), -1);
  image = drive::GrabWindow(bar->Handle());
  for (int px = third.left; px < x; ++px) EXPECT_EQ(image.Pixel(px, first.y), RGB(255, 255, 255)) << px;
  clicks.clear();
  drive::Click(bar->Handle(), x, first.y);  // no menu may open
  ASSERT_TRUE(drive::PumpUntilIdle());
  EXPECT_TRUE(clicks.empty());
}

TEST_F(MenuBarTest, ButtonsAndDoubleClicks) {
  MakeBar(600);
  const POINT item = Centre(1);
  const int empty = bar->ItemRect(2).right + 40;
  const struct {
    bool maximized;
    int x;
    bool twice;
    std::vector<UINT> commands;
  } cases[] = {
      {false, 10, true, {SC_CLOSE}},
      {false, empty, true, {SC_MAXIMIZE}},
      {true, empty, true, {SC_RESTORE}},
      {false, 599, false, {SC_CLOSE}},  // the close button, without skin bitmaps a strip at the edge
  };
  for (const auto& c : cases) {
    ShowWindow(host, c.maximized ? SW_MAXIMIZE : SW_RESTORE);
    ASSERT_TRUE(drive::PumpUntilIdle());
    gSysCommands.clear();
    drive::Click(bar->Handle(), c.x, item.y);
    if (c.twice) drive::Click(bar->Handle(), c.x, item.y);
    ASSERT_TRUE(drive::PumpUntilIdle());
    EXPECT_EQ(gSysCommands, c.commands) << c.x << " " << c.maximized;
  }
  // A double click on an item: its first press opens the menu; the second, the double click,
  // does nothing.
  ShowWindow(host, SW_RESTORE);
  const int answered = drive::MenusAnswered();
  drive::AnswerNextMenu({});
  gSysCommands.clear();
  drive::Click(bar->Handle(), item.x, item.y);
  drive::Click(bar->Handle(), item.x, item.y);
  ASSERT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(drive::MenusAnswered(), answered + 1);
  EXPECT_TRUE(gSysCommands.empty());
}

TEST_F(MenuBarTest, DraggingMovesTheFrameUnlessMaximized) {
  MakeBar(600);
  const int x = bar->ItemRect(2).right + 40;
  for (bool maximized : {false, true}) {
    ShowWindow(host, maximized ? SW_MAXIMIZE : SW_RESTORE);
    ASSERT_TRUE(drive::PumpUntilIdle());
    RECT before;
    GetWindowRect(host, &before);
    // At a person's pace: the hand moves 1 pixel at a time on the screen,
    // each move handled before the next, while the bar moves under it.
    POINT press{x, 10};
    ClientToScreen(bar->Handle(), &press);
    drive::MouseDown(bar->Handle(), x, 10);
    ASSERT_TRUE(drive::PumpUntilIdle());
    POINT at{};
    for (int i = 1; i <= 30; ++i) {
      at = POINT{press.x + i, press.y + i / 6};
      ScreenToClient(bar->Handle(), &at);
      drive::MouseMove(bar->Handle(), at.x, at.y);
      ASSERT_TRUE(drive::PumpUntilIdle());
    }
    drive::MouseUp(bar->Handle(), at.x, at.y);
    ASSERT_TRUE(drive::PumpUntilIdle());
    RECT after;
    GetWindowRect(host, &after);
    EXPECT_EQ(after.left - before.left, maximized ? 0 : 30);
    EXPECT_EQ(after.top - before.top, maximized ? 0 : 5);
  }
}

TEST(MenuBarCaption, IsCutToSixtyThreeBytesWithoutSplittingACharacter) {
  auto repeat = [](const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
  };
  const std::string wide = "期";  // two bytes
  const struct {
    std::string text;
    std::string kept;
  } cases[] = {
      {repeat("a", 70), repeat("a", 63)},
      {"a" + repeat(wide, 31), "a" + repeat(wide, 31)},
      {repeat(wide, 32), repeat(wide, 31)},  // the 32nd character would end half-way
      {"", ""},
  };
  for (const auto& c : cases) {
    EMenuBar bar(nullptr);
    bar.SetCaption(c.text.c_str());
    EXPECT_EQ(std::string(bar.Caption()), c.kept) << c.text.size();
  }
}

}  // namespace
