// What another program may post or send this program's windows: from WM_USER
// on only what a window's class lets through; everything else is dropped
// before a message loop or window sees it, standard controls included.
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

LRESULT CALLBACK RecordProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg >= WM_USER) gArrived.push_back({hwnd, msg, wParam});
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

bool TakesSome(HWND, UINT msg, WPARAM wParam) { return msg == kAny || msg == kMark || (msg == kOnlyThree && wParam == 3); }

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
        if (msg.message >= WM_USER) seen.push_back({msg.hwnd, msg.message, msg.wParam});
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

}  // namespace
