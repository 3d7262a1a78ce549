// Every key of the default hot-key table pressed into a dialog that is up
// over the frame's page, as the user presses it: the keys go through the
// application's own loop (the dialog's modal loop, or the program's loop for
// a window that is not modal) and so through the frame's keyboard filter.
// The dialog must keep its keys: after each one it is still up and on top,
// and the page behind shows the same views. Alt+F4 (the table's "退出") comes
// last as the dialog's own close, then Esc, then Close: the program goes on.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "marketdata/hotkey_table.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/input/menu_driver.h"
#include "platform/vcl/vcl.h"
#include "shell/frame/main_frame.h"
#include "shell/page/multi_view_main.h"

namespace kxtest {

// One key of the hot-key table as the user presses it.
struct TablePress {
  std::string text;  // the table's text of the key
  int vk = 0;        // 0: typed as `typed` (a sequence for the keyboard wizard, without its ENTER)
  unsigned modifiers = 0;
  std::string typed;
};

inline int NamedKey(DWORD flags) {
  struct Named {
    DWORD flag;
    int vk;
  };
  static const Named kNamed[] = {{kKeyTab, VK_TAB},     {kKeyBackspace, VK_BACK}, {kKeyInsert, VK_INSERT},
                                 {kKeyDelete, VK_DELETE}, {kKeyHome, VK_HOME},   {kKeyEnd, VK_END},
                                 {kKeyPageUp, VK_PRIOR}, {kKeyPageDown, VK_NEXT}, {kKeyUp, VK_UP},
                                 {kKeyLeft, VK_LEFT},   {kKeyDown, VK_DOWN},     {kKeyRight, VK_RIGHT},
                                 {kKeySpace, VK_SPACE}, {kKeyEsc, VK_ESCAPE}};
  for (const Named& n : kNamed)
    if (flags & n.flag) return n.vk;
  for (int f = 1; f <= 12; ++f)
    if (flags & FunctionKeyFlag(f)) return VK_F1 + f - 1;
  return 0;
}

// The keys of the hot-key table as loaded now, in table order.
inline std::vector<TablePress> TablePresses() {
  namespace drv = platform::testing;
  std::vector<TablePress> presses;
  for (int i = 0; i < kHotKeyCount; ++i) {
    const HOTKEYREC& entry = gHotKeyTable[i];
    char text[kHotKeyFullTextSize] = {};
    GetHotkeyText(entry, text, sizeof text);
    if (!text[0]) continue;
    TablePress press;
    press.text = text;
    if (entry.flags & kKeyCtrl) press.modifiers |= drv::kControl;
    if (entry.flags & kKeyShift) press.modifiers |= drv::kShift;
    if (entry.flags & kKeyAlt) press.modifiers |= drv::kAlt;
    press.vk = NamedKey(entry.flags);
    const bool single = entry.keyText[0] && !entry.keyText[1];
    if (!press.vk && single && press.modifiers && !(entry.flags & kKeyEnter)) {
      const char c = entry.keyText[0];
      if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) press.vk = c;
    }
    if (!press.vk) press.typed = entry.keyText;
    if (press.vk || !press.typed.empty()) presses.push_back(press);
  }
  return presses;
}

// The first visible form of class Form, or null.
template <typename Form>
Form* ShownForm() {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (auto* form = dynamic_cast<Form*>(Screen->Forms(i)); form && form->Visible()) return form;
  return nullptr;
}

class TableKeysOverDialog {
 public:
  // `shown`: the dialog when it is up, else null.
  TableKeysOverDialog(TMFrame* frame, std::function<TForm*()> shown) : frame_(frame), shown_(std::move(shown)) {}

  // Arms the keys, then `open` brings the dialog up as the user does (it
  // may run the dialog's modal loop itself); the program's loop runs until
  // every key was pressed and the dialog closed again, or a bound passed.
  void Run(const std::function<void()>& open) {
    namespace drv = platform::testing;
    // The installation has no HotKey.ini: the default table.
    LoadHotKeys();
    presses_ = TablePresses();
    ASSERT_GT(presses_.size(), 30u);
    behind_ = Behind();
    ASSERT_NE(behind_.active, nullptr);
    Current() = this;
    start_ = GetTickCount();
    const UINT_PTR timer = SetTimer(nullptr, 0, kStepMs, Tick);
    open();
    while (state_ != State::kDone && !Application->Terminated()) Application->HandleMessage();
    KillTimer(nullptr, timer);
    Current() = nullptr;
    if (timedOut_) ADD_FAILURE() << "keys pressed: " << next_ << " of " << presses_.size();
    for (const std::string& f : failures_) ADD_FAILURE() << f;
    EXPECT_TRUE(drv::PumpUntilIdle());
    EXPECT_FALSE(Application->Terminated()) << "the program was ended";
    EXPECT_TRUE(frame_->Visible());
    const Scene after = Behind();
    EXPECT_EQ(after.active, behind_.active) << "the view behind changed";
    EXPECT_EQ(after.kind, behind_.kind);
    EXPECT_EQ(after.views, behind_.views);
  }

  // The table's keys pressed (with the keys typed for the sequences).
  size_t Pressed() const { return next_; }

 private:
  static constexpr UINT kStepMs = 10;
  static constexpr DWORD kBoundMs = 60000;
  enum class State { kOpening, kPressing, kClosing, kDone };
  struct Scene {
    TMultiViewChild* active = nullptr;
    int kind = 0;
    size_t views = 0;
  };
  Scene Behind() const {
    TMultiViewMain* page = frame_->Page();
    if (!page || !page->ActiveView()) return {};
    return {page->ActiveView(), page->ActiveView()->Attr.kind, page->Views().size()};
  }
  static TableKeysOverDialog*& Current() {
    static TableKeysOverDialog* current = nullptr;
    return current;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    TableKeysOverDialog* self = Current();
    if (!self) return;
    // Past the bound every modal form still up ends, one a tick, so a broken
    // run fails instead of hanging.
    if (GetTickCount() - self->start_ > kBoundMs) {
      if (TForm* top = Screen->ActiveForm(); top && top->Modal()) top->ModalResult = mrAbort;
      if (self->state_ != State::kDone) self->Fail("the keys did not run to the end within the bound");
      self->state_ = State::kDone;
      self->timedOut_ = true;
      return;
    }
    self->Step();
  }
  void Fail(const std::string& what) {
    if (failures_.size() < 20) failures_.push_back(what);
  }
  // Alt+F4, then Esc, then the form's Close, one a tick until it is gone.
  void Close(TForm* shown) {
    namespace drv = platform::testing;
    switch (closings_++) {
      case 0: drv::KeyPress(shown->Handle(), VK_F4, drv::kAlt); break;
      case 1: drv::KeyPress(shown->Handle(), VK_ESCAPE); break;
      default: shown->Close(); break;
    }
  }
  // The checks of the key pressed last, then the next key.
  void Step() {
    namespace drv = platform::testing;
    TForm* shown = shown_();
    switch (state_) {
      case State::kOpening:
        if (!shown) return;
        dialog_ = shown;
        state_ = State::kPressing;
        break;
      case State::kPressing: {
        const std::string after = next_ ? "after " + presses_[next_ - 1].text : std::string("as it opened");
        if (shown != dialog_) {
          Fail("the dialog went " + after);
          state_ = State::kDone;
          return;
        }
        if (Screen->ActiveForm() != dialog_) Fail("another form came over the dialog " + after);
        const Scene now = Behind();
        if (now.active != behind_.active || now.views != behind_.views) Fail("the view behind changed " + after);
        // F10 enters a menu bar of the dialog's own; Esc leaves it.
        if (!drv::HighlightedMenuBarItem(dialog_->Handle()).empty()) {
          drv::KeyPress(dialog_->Handle(), VK_ESCAPE);
          return;
        }
        if (next_ == presses_.size()) {
          state_ = State::kClosing;
          Close(shown);
          return;
        }
        const TablePress& press = presses_[next_++];
        // Alt+F4 is the dialog's own close: it comes last.
        if (press.vk == VK_F4 && press.modifiers == drv::kAlt) return;
        if (press.vk)
          drv::KeyPress(dialog_->Handle(), press.vk, press.modifiers);
        else
          drv::TypeText(dialog_->Handle(), press.typed.c_str());
        return;
      }
      case State::kClosing:
        if (!shown)
          state_ = State::kDone;
        else
          Close(shown);
        return;
      case State::kDone:
        return;
    }
  }

  TMFrame* frame_;
  std::function<TForm*()> shown_;
  std::vector<TablePress> presses_;
  std::vector<std::string> failures_;
  Scene behind_;
  TForm* dialog_ = nullptr;
  State state_ = State::kOpening;
  size_t next_ = 0;
  int closings_ = 0;
  bool timedOut_ = false;
  DWORD start_ = 0;
};

}  // namespace kxtest
