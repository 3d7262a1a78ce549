/*
 * Turns text into virtual-key codes and sends keys and clicks through system-wide input calls, so
 * they reach whichever window has the focus or lies under the pointer. Callers must focus the
 * window and place the pointer first.
 */
#include "trading/orders/input_script.h"

std::vector<BYTE> TypedKeys(const std::string& text, bool number) {
  std::vector<BYTE> keys;
  for (char c : text) {
    if (c >= 'a' && c <= 'z')
      keys.push_back(static_cast<BYTE>(c - 'a' + 'A'));
    else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
      keys.push_back(static_cast<BYTE>(c));
    else if (number && c == '.')
      keys.push_back(VK_DECIMAL);
  }
  return keys;
}

void PressKey(BYTE key) {
  keybd_event(key, 0, 0, 0);
  keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
}

void TypeKeys(const std::vector<BYTE>& keys) {
  for (BYTE key : keys) PressKey(key);
}

void Click() {
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
}

void DoubleClick() {
  Click();
  Click();
}
