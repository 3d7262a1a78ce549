// EMenuBar from the keyboard: the window system's route into a menu bar, for
// the bar the frame draws itself.
#include "platform/vcl/forms/accel.h"
#include "platform/vcl/vcl.h"
#include "shell/menus/menu_bar.h"

void EMenuBar::SetHot(int shown) {
  hot_ = shown;
  RedrawWindow();
}

bool EMenuBar::EnterByKeyboard(char mnemonic) {
  if (!Handle() || shown_ <= 0 || !menu_) return false;
  int item = 0;
  if (mnemonic) {
    item = -1;
    for (int shown = 0; shown < shown_ && item < 0; ++shown) {
      const RECT r = rects_.GetData()[shown];
      const int index = ItemAtPoint(r.left, r.top);
      if (index >= 0 && IsAccel(static_cast<BYTE>(mnemonic), menu_->Items()->Items(index)->Caption())) item = shown;
    }
    if (item < 0) return false;
  }
  if (!keyboard_) {
    keyboardFocus_ = GetFocus();
    keyboard_ = true;
    SetFocus(Handle());
  }
  SetHot(item);
  if (mnemonic) OpenItem(item);
  return true;
}

void EMenuBar::LeaveKeyboard(bool giveBackFocus) {
  keyboard_ = false;
  const HWND focus = keyboardFocus_;
  keyboardFocus_ = nullptr;
  if (Handle()) SetHot(-1);
  if (giveBackFocus && focus && IsWindow(focus)) SetFocus(focus);
}

// While the bar has the keyboard every key is its own; false outside the mode.
bool EMenuBar::KeyboardKey(UINT msg, WPARAM key) {
  if (!keyboard_) return false;
  if (msg != WM_KEYDOWN && msg != WM_SYSKEYDOWN) return true;
  if (shown_ <= 0) {
    LeaveKeyboard(true);
    return true;
  }
  if (hot_ < 0 || hot_ >= shown_) hot_ = 0;  // the bar was laid out again meanwhile
  switch (key) {
    case VK_ESCAPE:
    case VK_MENU:
    case VK_F10:
      LeaveKeyboard(true);
      break;
    case VK_LEFT:
      SetHot((hot_ + shown_ - 1) % shown_);
      break;
    case VK_RIGHT:
      SetHot((hot_ + 1) % shown_);
      break;
    case VK_RETURN:
    case VK_DOWN:
    case VK_UP:
      OpenItem(hot_);
      break;
    default:
      const bool letter = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
      if (letter && !EnterByKeyboard(static_cast<char>(key))) MessageBeep(0);
  }
  return true;
}
