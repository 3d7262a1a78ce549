/*
 * Folds the plain, left and right codes of each modifier key into one flag and keeps the flags in
 * gHeld, which key-down messages set and key-up messages clear; other keys change nothing.
 */
#include "platform/vcl/key_state.h"

namespace platform::vcl {
namespace {

TShiftState gHeld = 0;

TShiftState FlagOf(WPARAM vk) {
  switch (vk) {
    case VK_SHIFT: case VK_LSHIFT: case VK_RSHIFT: return ssShift;
    case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL: return ssCtrl;
    case VK_MENU: case VK_LMENU: case VK_RMENU: return ssAlt;
  }
  return 0;
}

}  // namespace

void NoteKeyMessage(UINT msg, WPARAM vk) {
  TShiftState flag = FlagOf(vk);
  if (!flag) return;
  if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) gHeld |= flag;
  if (msg == WM_KEYUP || msg == WM_SYSKEYUP) gHeld &= ~flag;
}

TShiftState HeldModifierKeys() { return gHeld; }

}  // namespace platform::vcl
