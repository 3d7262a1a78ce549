#include "marketdata/not_saved_notice.h"

#include <set>
#include <string>

#include "marketdata/custom_messages.h"
#include "platform/win/winapi.h"

namespace {

std::set<std::string>& Told() {
  static std::set<std::string> told;
  return told;
}

}  // namespace

bool TellOnceIfNotSaved(bool written, const char* text) {
  // Noted before the box: a timer that fails again inside the box's loop finds it told.
  if (!written && Told().insert(text).second) MessageBoxA(gMainFrameWnd, text, "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
  return written;
}

void ForgetNotSavedTold() { Told().clear(); }
