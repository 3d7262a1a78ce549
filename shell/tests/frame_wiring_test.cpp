// The frame's menus, hot keys and keyboard wizard reached as a user reaches
// them: through the menu bar and typed keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "feed/login_dialog.h"
#include "formula/index_manager.h"
#include "marketdata/hotkey_table.h"
#include "marketdata/tests/installation_tree.h"
#include "platform/testing/driver.h"
#include "platform/testing/menu_driver.h"
#include "shell/main_frame.h"
#include "shell/multi_view_main.h"
#include "shell/smart_kb.h"

namespace {

namespace drive = platform::testing;

constexpr int kBoundMs = 20000;
constexpr UINT kStepMs = 30;

// What to do with the next modal form, run from a timer while it is up.
std::function<bool(TForm&)>* gModalAction = nullptr;

// Pumps through the application, so its message hook sees every message,
// until `done` holds; false after `timeoutMs`.
bool Waiting() {
  MSG msg;
  // PM_NOREMOVE leaves the message queued, so that ProcessMessages still gets to dispatch it;
  // removing it here would lose it.
  return PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) != 0;
}

bool AppPumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    Application->ProcessMessages();
    if (done()) return true;
    // The unsigned difference stays right when the tick count wraps past zero.
    if (GetTickCount() - start > static_cast<DWORD>(timeoutMs)) return false;
    drive::WaitUntil(Waiting, kStepMs);
  }
  return true;
}

// Timer callback that hands the active form to the pending action. The timer has no window, so any
// message loop on this thread dispatches it, including the loop of a modal form that blocks the
// test's own code.
void CALLBACK ActOnModal(HWND, UINT, UINT_PTR, DWORD) {
  TForm* form = Screen->ActiveForm();
  if (!form || !gModalAction || !*gModalAction || form == gMainFrame) return;
  // An action that returns false stays pending and is tried again on a later tick. One that
  // returns true is emptied, which is what WhileModal waits for; the pointer itself stays set
  // until WhileModal clears it.
  if ((*gModalAction)(*form)) *gModalAction = nullptr;
}

// Builds a shown main frame over a temporary installation for each test. The indicator store, hot
// keys and login replacement are put in place before the frame is created, and the modal timer
// starts only once the first page has views and the queue is idle.
class FrameWiringTest : public kxtest::InstallationTree {
 protected:
  void SetUp() override {
    InstallationTree::SetUp();
    std::ifstream store(KX_SYSTEM_STORE, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(store)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    kxtest::WriteBytes("..\\cfg\\ZtIndexS.dat", bytes.data(), bytes.size());
    LoadHotKeys();
    // Replaces the login step with one that reports a connection at once, so that no login has to
    // be answered.
    gLoginRunner = [](TMFrame&, BYTE) { return kLoginConnected; };
    frame = new TMFrame(nullptr);
    Application->MainForm = frame;
    frame->Show();
    ASSERT_TRUE(drive::PumpUntil([&] { return frame->Page() && !frame->Page()->Views().empty(); }, kBoundMs));
    EXPECT_TRUE(drive::PumpUntilIdle());
    EXPECT_TRUE(boxes.empty());
    timer = SetTimer(nullptr, 0, kStepMs, ActOnModal);
  }
  void TearDown() override {
    // The timer goes first, so that no tick can reach ActOnModal while the frame is being deleted.
    KillTimer(nullptr, timer);
    gModalAction = nullptr;
    delete frame;
    frame = nullptr;
    Application->MainForm = nullptr;
    gLoginRunner = nullptr;
    gIndexManager.Clear();
    InstallationTree::TearDown();
  }
  // Runs `open`, then acts on the modal form that comes up; the captions seen.
  std::vector<std::string> WhileModal(const std::function<void()>& open, std::function<bool(TForm&)> act) {
    // Gets one caption per call of the action, refused calls included. A form that is refused
    // twice and then accepted therefore appears three times, which is why some tests look only at
    // the last entry.
    std::vector<std::string> seen;
    std::function<bool(TForm&)> action = [&](TForm& form) {
      seen.push_back(form.Caption().c_str());
      return act(form);
    };
    // Points at a local that captures other locals by reference, so it has to be cleared again
    // before this method returns.
    gModalAction = &action;
    open();
    // Needed for forms opened by posted input: `open` may return before the form is up, and the
    // pumping here then lets it appear and be acted on.
    EXPECT_TRUE(AppPumpUntil([&] { return gModalAction == nullptr || !*gModalAction; }, kBoundMs));
    // Drains what closing the form left in the queue, so that it does not spill into the next step
    // of the test.
    AppPumpUntil([] { return !Waiting(); }, kBoundMs);
    gModalAction = nullptr;
    return seen;
  }
  static bool CloseIt(TForm& form) {
    // Setting ModalResult ends the form's modal loop as a cancel; the form is not destroyed here.
    form.ModalResult = mrCancel;
    return true;
  }
  HWND ActiveViewHandle() { return frame->Page()->ActiveView()->Handle(); }

  TMFrame* frame = nullptr;
  UINT_PTR timer = 0;
};

TEST_F(FrameWiringTest, MenuItemsOpenTheirDialogs) {
  struct Case {
    std::vector<std::string> path;
    std::string caption;
  };
  // The last path takes its item text from the live menu, so that case holds whatever caption N81
  // has at this point.
  const Case cases[] = {
      {{"页面", "页面管理(&M)"}, "页面管理"},
      {{"工具", "周期设置(&Y)"}, "周期循环次序"},
      {{"帮助", "用户信息(&U)"}, "用户信息"},
      {{"分析", std::string(frame->MenuItem("N81")->Caption().c_str())}, "指标管理"},
  };
  frame->MenuItem117->SetVisible(true);
  AppPumpUntil([] { return !Waiting(); }, kBoundMs);
  for (const Case& c : cases) {
    // The ASSERT_TRUE inside the lambda leaves only the lambda. If the menu item is not found,
    // WhileModal still waits out its bound, and the size check below then ends the test.
    const std::vector<std::string> seen =
        WhileModal([&] { ASSERT_TRUE(drive::ChooseFromMenuBar(frame->Handle(), c.path)) << c.path[1]; }, CloseIt);
    // Exactly one caption is expected because CloseIt accepts the first form it is given.
    ASSERT_EQ(seen.size(), 1u) << c.path[1];
    EXPECT_EQ(seen[0], c.caption);
  }
}

TEST_F(FrameWiringTest, ATypedDigitOpensTheWizardWithIt) {
  std::string text;
  const std::vector<std::string> seen = WhileModal([&] { drive::TypeText(ActiveViewHandle(), "6"); },
                                                   [&](TForm& form) {
                                                     auto* wizard = dynamic_cast<TSmartKB*>(&form);
                                                     // The wizard can be active before the typed digit
                                                     // has reached its edit box, so an empty box means
                                                     // try again on the next tick.
                                                     if (!wizard || wizard->Edit1->Text().IsEmpty()) return false;
                                                     text = wizard->Edit1->Text().c_str();
                                                     return CloseIt(form);
                                                   });
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), "智能键盘");
  EXPECT_EQ(text, "6");
  EXPECT_FALSE(frame->SmartKB()->Chosen);
}

TEST_F(FrameWiringTest, EnterOnAPageRowOpensThatPage) {
  ASSERT_TRUE(drive::ChooseFromMenuBar(frame->Handle(), {"页面", "新建页面(&N)"}));
  // An empty page file name marks the new, unsaved page; waiting for it ensures that the later
  // change to "Default" is a real page switch.
  ASSERT_TRUE(drive::PumpUntil([&] { return frame->Page() && frame->Page()->PageFile().IsEmpty(); }, kBoundMs));
  EXPECT_TRUE(drive::PumpUntilIdle());
  WhileModal([&] { drive::TypeText(ActiveViewHandle(), "."); },
             [&](TForm& form) {
               auto* wizard = dynamic_cast<TSmartKB*>(&form);
               // Waits for the "." to arrive before adding "0", so that the two characters cannot
               // come in the wrong order.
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

TEST_F(FrameWiringTest, HotKeysRunTheirCommands) {
  int trading = 0;
  // Counts only calls with a null item, so the test passes only if the hot key calls the handler
  // without a menu item.
  frame->MenuItem142Click = [&](TMenuItem* item) { trading += item == nullptr; };
  drive::KeyPress(ActiveViewHandle(), VK_F12);
  EXPECT_TRUE(AppPumpUntil([&] { return trading == 1; }, kBoundMs)) << "F12: the first trading program";
  // Full screen is checked twice, by the frame's state and by the check mark on its menu item, so
  // the two have to change together.
  drive::KeyPress(ActiveViewHandle(), 'P', drive::kControl);
  EXPECT_TRUE(AppPumpUntil([&] { return frame->FullScreen(); }, kBoundMs)) << "Ctrl+P: full screen";
  EXPECT_TRUE(frame->MenuItem("MenuItem95")->Checked());
}

}  // namespace

namespace {

TEST_F(FrameWiringTest, MenusAdjustThemselvesAsTheyOpen) {
  frame->MenuItem117->SetVisible(true);
  AppPumpUntil([] { return !Waiting(); }, kBoundMs);
  CZtIndexGroup* group = gIndexManager.FirstGroup();
  ASSERT_NE(group, nullptr);
  ASSERT_NE(group->first, nullptr);
  char caption[128];
  // Must match the menu text exactly: the name is padded or cut to 16 characters, followed by at
  // most 111 of the description. With the terminating zero that makes 128, the size of the buffer.
  std::snprintf(caption, sizeof caption, "%-16.16s%.111s", group->first->name, group->first->description);
  EXPECT_TRUE(drive::ChooseFromMenuBar(frame->Handle(), {"分析", "选择指标(&I)", group->name, caption}))
      << "the indicator list is built from the store";
  EXPECT_TRUE(drive::ChooseFromMenuBar(frame->Handle(), {"系统", "连接主站(&C)"})) << "no server clients";
  AppPumpUntil([] { return !Waiting(); }, kBoundMs);
  EXPECT_EQ(std::string(frame->MenuItem("N54")->Caption().c_str()), "窗口放大      F7");
}

}  // namespace
