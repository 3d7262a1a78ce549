/*
 * Reads gMainFrameWnd at each call, so a later frame becomes owner.
 */
#include "shell/dialogs/shell_box.h"

#include "marketdata/custom_messages.h"

int ShellBox(const char* text, const char* caption, UINT type) {
  return MessageBoxA(gMainFrameWnd, text, caption, type | MB_TOPMOST);
}
