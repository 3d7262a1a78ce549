// What another program may post or send this program's windows, and do to
// them: only what a window's class names; everything else is dropped before
// a message loop or window sees it, standard controls included.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win/desktop/other_programs_filter.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/process/other_program.h"
#include "platform/vcl/controls/tests/vcl_test_support.h"
#include "platform/vcl/controls/other_programs.h"
#include "platform/vcl/vcl.h"

namespace {

namespace drv = platform::testing;

constexpr int kPatienceMs = 20000;
constexpr UINT kAny = WM_USER + 7;
constexpr UINT kOnlyThree = WM_USER + 8;
constexpr UINT kUnnamed = WM_USER + 9;
constexpr UINT kMark = WM_USER + 11;

struct Arrived {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
};
std::vector<Arrived> gArrived;

// What another program might use to steer a window: commands, clicks, keys, a close.
bool Steers(UINT msg) {
  return msg == WM_COMMAND || msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP || msg == WM_KEYDOWN || msg == WM_CHAR ||
         msg == WM_CLOSE || msg == WM_SYSCOMMAND;
}

LRESULT CALLBACK RecordProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg >= WM_USER || Steers(msg)) gArrived.push_back({hwnd, msg, wParam});
  if (msg == WM_CLOSE || msg == WM_SYSCOMMAND) return 0;  // recorded, the window stays
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

constexpr WPARAM kNamedCommand = 7;

bool TakesSome(HWND, UINT msg, WPARAM wParam) {
  return msg == kAny || msg == kMark || (msg == kOnlyThree && wParam == 3) ||
         (msg == WM_COMMAND && wParam == kNamedCommand);
}

DWORD SomeOperations(HWND) { return OTHER_PROGRAM_SHOW | OTHER_PROGRAM_INPUT; }

class OtherProgramsMessagesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char* name : {"KxTakesSome", "KxTakesNone"}) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = RecordProc;
      wc.lpszClassName = name;
      ASSERT_NE(RegisterClassA(&wc), 0);
    }
    ASSERT_TRUE(SetOtherProgramsFilter("KxTakesSome", TakesSome));
    ASSERT_TRUE(SetOtherProgramsOperations("KxTakesSome", SomeOperations));
    EXPECT_FALSE(SetOtherProgramsFilter("KxNoSuchClass", TakesSome));
  }
  static void TearDownTestSuite() {
    EXPECT_TRUE(UnregisterClassA("KxTakesSome", nullptr));
    EXPECT_TRUE(UnregisterClassA("KxTakesNone", nullptr));
  }
  void SetUp() override { gArrived.clear(); }
};

// Each message, posted and sent: it reaches the window only when the class
// names it (with that wParam where the class asks for one), and a dropped
// post is never even returned by the message loop; the program's own
// messages are not filtered.
TEST_F(OtherProgramsMessagesTest, AWindowGetsFromOtherProgramsOnlyWhatItsClassNames) {
  HWND some = CreateWindowExA(0, "KxTakesSome", "some", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  HWND none = CreateWindowExA(0, "KxTakesNone", "none", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(some && none);
  drv::OtherProgram other;
  ASSERT_NE(other.Ready(kPatienceMs), nullptr);
  const struct {
    const char* what;
    HWND window;
    UINT msg;
    WPARAM wParam;
    bool arrives;
  } cases[] = {
      {"named, any wParam", some, kAny, 12, true},
      {"named with its wParam", some, kOnlyThree, 3, true},
      {"named, another wParam", some, kOnlyThree, 4, false},
      {"not named", some, kUnnamed, 0, false},
      {"a class that names none", none, kAny, 12, false},
      {"the rich edit's text range", some, EM_GETTEXTRANGE, 0, false},
      {"the last number", none, 0xFFFF, 0, false},
      {"a command by its id", some, WM_COMMAND, 1, false},
      {"the command named", some, WM_COMMAND, kNamedCommand, true},
      {"a click", some, WM_LBUTTONDOWN, MK_LBUTTON, false},
      {"a click's end", some, WM_LBUTTONUP, 0, false},
      {"a key", some, WM_KEYDOWN, 'A', false},
      {"a character", none, WM_CHAR, 'a', false},
      {"a close", none, WM_CLOSE, 0, false},
      {"a close from the system menu", some, WM_SYSCOMMAND, SC_CLOSE, false},
  };
  for (bool send : {false, true}) {
    for (const auto& c : cases) {
      gArrived.clear();
      std::vector<drv::OtherProgram::Message> messages = {{c.window, c.msg, c.wParam, 0x10}};
      // The mark, posted after it, says when the message had its chance.
      messages.push_back({some, kMark, 0, 0});
      ASSERT_EQ(other.Pass(messages, send), 2) << c.what;
      // This loop alone takes messages: what it never sees, no loop did.
      std::vector<Arrived> seen;
      MSG msg;
      const UINT_PTR tick = SetTimer(nullptr, 0, 100, nullptr);
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
      while (std::find_if(gArrived.begin(), gArrived.end(), [](const Arrived& a) { return a.msg == kMark; }) ==
                 gArrived.end() &&
             std::chrono::steady_clock::now() < until) {
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
          WaitMessage();
          continue;
        }
        if (msg.message >= WM_USER || Steers(msg.message)) seen.push_back({msg.hwnd, msg.message, msg.wParam});
        DispatchMessageA(&msg);
      }
      KillTimer(nullptr, tick);
      const bool arrived = std::any_of(gArrived.begin(), gArrived.end(),
                                       [&](const Arrived& a) { return a.hwnd == c.window && a.msg == c.msg; });
      EXPECT_EQ(arrived, c.arrives) << c.what << (send ? ", sent" : ", posted");
      const bool looped = std::any_of(seen.begin(), seen.end(), [&](const Arrived& a) { return a.msg == c.msg; });
      if (!send) EXPECT_EQ(looped, c.arrives) << c.what << ", seen by the message loop";
    }
  }
  gArrived.clear();
  SendMessageA(none, kUnnamed, 0, 0);
  PostMessageA(none, kUnnamed, 1, 0);
  ASSERT_TRUE(drv::PumpUntil([] { return gArrived.size() == 2; }, kPatienceMs)) << "the program's own";
  DestroyWindow(some);
  DestroyWindow(none);
}

// A form of the standard controls (rich edit, edit, list box, combo box,
// tree view, tool bar, up-down, tabs) takes nothing from other programs:
// after another program posted and sent them a seeded share of every number
// from WM_USER to 0x7FFF with addresses of its own (the rich edit's text
// range with 0x10 always among them), the form is whole and answers the user.
TEST_F(OtherProgramsMessagesTest, StandardControlsSurviveEveryNumberFromAnotherProgram) {
  TForm form(nullptr);
  form.SetBounds(40, 40, 480, 320);
  auto* rich = new TRichEdit(&form);
  rich->SetParent(&form);
  rich->SetBounds(0, 0, 240, 120);
  rich->Lines()->SetText("系统通告\r\n第二行");
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  edit->SetBounds(250, 0, 200, 24);
  auto* list = new TListBox(&form);
  list->SetParent(&form);
  list->SetBounds(250, 30, 200, 80);
  list->Items()->Add("cu01");
  auto* combo = new TComboBox(&form);
  combo->SetParent(&form);
  combo->SetBounds(250, 120, 200, 24);
  combo->Items()->Add("沪铜");
  auto* tree = new TTreeView(&form);
  tree->SetParent(&form);
  tree->SetBounds(0, 130, 240, 100);
  tree->Items()->Add(nullptr, "期货");
  auto* tools = new TToolBar(&form);
  tools->SetParent(&form);
  auto* updown = new TUpDown(&form);
  updown->SetParent(&form);
  updown->SetBounds(460, 0, 16, 24);
  auto* tabs = new TTabControl(&form);
  tabs->SetParent(&form);
  tabs->SetBounds(250, 160, 200, 60);
  tabs->Tabs()->Add("一");
  form.Show();
  ASSERT_TRUE(drv::PumpUntilIdle());
  const std::string text = std::string(rich->Lines()->Text().c_str());

  drv::OtherProgram other;
  ASSERT_NE(other.Ready(kPatienceMs), nullptr);
  const char* seed = std::getenv("KX_SWEEP_SEED");
  drv::OtherProgram::Sweep sweep{seed ? std::strtoull(seed, nullptr, 10) : 20261215u, WM_USER, 0x7FFF,
                                 std::getenv("KX_FULL_SWEEP") ? 1000u : 8u, {EM_GETTEXTRANGE}};
  drv::OtherProgram::Swept swept;
  ASSERT_TRUE(other.SweepAll(sweep, 10 * kPatienceMs, &swept));
  EXPECT_GE(swept.windows, 9);
  ASSERT_TRUE(drv::PumpUntilIdle());

  ASSERT_TRUE(IsWindow(form.Handle()));
  EXPECT_EQ(std::string(rich->Lines()->Text().c_str()), text);
  EXPECT_EQ(std::string(list->Items()->Strings(0).c_str()), "cu01");
  edit->SetFocus();
  drv::Click(edit->Handle(), 5, 5);
  drv::TypeText(edit->Handle(), "ok");
  ASSERT_TRUE(drv::PumpUntilIdle());
  EXPECT_EQ(std::string(edit->Text().c_str()), "ok");
}

// Showing, raising, bringing forward, repainting and synthetic input reach a
// window only when its class names them. A 0 is a refusal: a call that ran
// out its bound is tried again (OtherProgram), never read as one.
TEST_F(OtherProgramsMessagesTest, AnotherProgramDoesToAWindowOnlyWhatItsClassNames) {
  HWND some = CreateWindowExA(0, "KxTakesSome", "some", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 80, 60, nullptr, nullptr,
                              nullptr, nullptr);
  HWND none = CreateWindowExA(0, "KxTakesNone", "none", WS_OVERLAPPED | WS_VISIBLE, 100, 0, 80, 60, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_TRUE(some && none);
  drv::OtherProgram other;
  ASSERT_NE(other.Ready(kPatienceMs), nullptr);
  using Op = drv::OtherProgram::Operation;
  EXPECT_EQ(other.Do({{none, Op::kShow, SW_HIDE}}), 0);
  EXPECT_TRUE(IsWindowVisible(none)) << "hidden by another program";
  EXPECT_EQ(other.Do({{some, Op::kShow, SW_HIDE}}), 1);
  EXPECT_FALSE(IsWindowVisible(some));
  ShowWindow(some, SW_SHOW);
  EXPECT_EQ(other.Do({{none, Op::kBringToTop, 0}, {none, Op::kSetForeground, 0}, {none, Op::kInvalidate, 0}}), 0);

  // A key the other program types after bringing our window forward lands
  // only in a window whose class takes input.
  for (HWND target : {none, some}) {
    gArrived.clear();
    SetActiveWindow(target);
    SetFocus(target);
    ASSERT_EQ(GetFocus(), target);
    ASSERT_NE(other.Do({{target, Op::kSetForeground, 0}, {target, Op::kKey, 'Q'}}), -1) << "never answered";
    ASSERT_TRUE(drv::PumpUntilIdle());
    const bool typed = std::any_of(gArrived.begin(), gArrived.end(),
                                   [](const Arrived& a) { return a.msg == WM_KEYDOWN && a.wParam == 'Q'; });
    EXPECT_EQ(typed, target == some) << (target == some ? "some" : "none");
  }
  DestroyWindow(some);
  DestroyWindow(none);
}

// A password never leaves for another program: an edit that takes
// WM_GETTEXT from other programs answers it with nothing while it shows
// its text as a password; one that names nothing answers nothing at all.
// The form's title, which names nothing either, is read as any program
// reads another's title (no WM_GETTEXT asked).
TEST_F(OtherProgramsMessagesTest, APasswordEditGivesAnotherProgramNothing) {
  const struct {
    const char* what;
    bool named;
    char passwordChar;
    std::string read;
  } cases[] = {
      {"named, shown as text", true, 0, "secret"},
      {"named, a password", true, '*', ""},
      {"names nothing", false, 0, ""},
      {"names nothing, a password", false, '*', ""},
  };
  TForm form(nullptr);
  form.SetBounds(40, 40, 300, 160);
  form.SetCaption("连接至服务器");
  std::vector<TEdit*> edits;
  for (const auto& c : cases) {
    // Filled before its window is made, as the login dialog fills a saved password.
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(0, 30 * static_cast<int>(edits.size()), 200, 24);
    edit->SetText("secret");
    edit->SetPasswordChar(c.passwordChar);
    if (c.named) TakeFromOtherPrograms(edit, [](UINT msg, WPARAM) { return msg == WM_GETTEXT; });
    edits.push_back(edit);
  }
  form.Show();
  ASSERT_TRUE(drv::PumpUntilIdle());
  drv::OtherProgram other;
  ASSERT_NE(other.Ready(kPatienceMs), nullptr);
  for (size_t i = 0; i < edits.size(); ++i) {
    EXPECT_EQ(other.ReadText(edits[i]->Handle()), cases[i].read) << cases[i].what;
    char own[16] = {};
    GetWindowTextA(edits[i]->Handle(), own, sizeof own);
    EXPECT_STREQ(own, "secret") << cases[i].what << ": the program reads its own";
  }
  EXPECT_EQ(other.ReadText(form.Handle()), "连接至服务器");
}

}  // namespace
