/*
 * Maps a message to a FilterDecision, working from the values in FilterInput and the hot-key
 * match. DecideAppMessage first lets keys meant for other windows pass, then hands the input to a
 * helper for its kind of message. A helper that finds nothing to do returns the default decision,
 * which passes the message on. Key-down messages look up hot keys, while characters decide whether
 * the wizard opens.
 */
#include "shell/commands/keyboard_filter.h"

#include "marketdata/hotkey_table.h"
#include "shell/page/view_attr.h"

namespace {

constexpr DWORD kWheelBlockingFlags = 0x2 | 0x4;
constexpr WPARAM kLastCtrlLetter = 26;

FilterDecision Command(int code) {
  FilterDecision d;
  d.action = FilterAction::kRunCommand;
  d.handled = true;
  d.command = code;
  return d;
}

// Function keys are matched before the edit-focus test, so they run their commands even while text
// is being edited; other keys are matched only when no edit has the focus. Only the function-key
// path asks for the wizard to be closed.
FilterDecision KeyDown(const FilterInput& in) {
  const UINT vk = static_cast<UINT>(in.wParam);
  if (in.inModal || vk == VK_F9) return {};
  if (vk >= VK_F1 && vk <= VK_F12) {
    if (const int code = MatchHotKeyState(vk, in.modifiers, in.numLock)) {
      FilterDecision d = Command(code);
      d.closeWizard = in.wizardVisible;
      return d;
    }
  }
  if (in.editFocused) return {};
  if (const int code = MatchHotKeyState(vk, in.modifiers, in.numLock)) return Command(code);
  return {};
}

FilterDecision Char(const FilterInput& in) {
  FilterDecision d;
  const WPARAM c = in.wParam;
  // A read-only text (the F10 page, a news text) takes no characters: typing
  // there opens the wizard as it does over a list or a chart.
  if ((in.inModal && !in.pickerShown) || (in.editFocused && !in.editReadOnly)) return d;
  // Ctrl with a letter arrives as a character from 1 (Ctrl+A) to 26 (Ctrl+Z). This test must come
  // before the Enter test, since Ctrl+M is 13, the value of VK_RETURN, and would be swallowed.
  if ((in.modifiers & kKeyCtrl) && c >= 1 && c <= kLastCtrlLetter) return d;
  if (c == VK_RETURN || c == VK_ESCAPE) {
    d.action = FilterAction::kSwallow;
    d.handled = true;
    return d;
  }
  if (c == VK_SPACE || in.wizardVisible) return d;
  d.action = FilterAction::kOpenWizard;
  d.handled = true;
  return d;
}

FilterDecision SystemCommand(const FilterInput& in) {
  FilterDecision d;
  d.action = FilterAction::kSystemCommand;
  // Windows uses the low four bits of the command itself, so 0xF012 must become 0xF010 before it
  // is compared.
  const WPARAM sc = in.wParam & kScMask;
  if (sc == SC_MINIMIZE || sc == SC_RESTORE || sc == SC_MAXIMIZE) d.leaveFullScreen = in.fullScreen;
  if (sc == SC_RESTORE) d.frameStyle = 1;
  if (sc == SC_MAXIMIZE) d.frameStyle = -1;
  d.handled = sc == SC_SCREENSAVE;
  return d;
}

FilterDecision Wheel(const FilterInput& in) {
  FilterDecision d;
  if (!in.frameActive) return d;
  // The wheel distance is a signed high word: -120 arrives as 0xFF88, which without the cast would
  // read as 65416 and count as up.
  const bool up = static_cast<SHORT>(HIWORD(in.wParam)) > 0;
  if (in.activeKind == VIEW_KIND_TREND || in.activeKind == VIEW_KIND_KLINE) {
    if (in.chartBusy || (in.viewFlags & kWheelBlockingFlags)) return d;
    d.key = up ? VK_PRIOR : VK_NEXT;
  } else if (in.activeKind == VIEW_KIND_REPORT) {
    d.toGrid = true;
    if (in.displayOptions & (kOptionWheelPage | kOptionWheelInstrument))
      d.key = up ? VK_PRIOR : VK_NEXT;
    else
      d.key = up ? VK_UP : VK_DOWN;
  } else {
    return d;
  }
  d.action = FilterAction::kWheelKeys;
  d.handled = true;
  return d;
}

}  // namespace

FilterDecision DecideAppMessage(const FilterInput& in) {
  // The picker's keys still open the wizard for it.
  if (in.otherWindow && !in.pickerShown && in.message >= WM_KEYFIRST && in.message <= WM_KEYLAST) return {};
  switch (in.message) {
    case WM_KEYDOWN:
      return KeyDown(in);
    case WM_SYSKEYDOWN:
      if (in.inModal || in.wParam == VK_F9) return {};
      if (const int code = MatchHotKeyState(static_cast<UINT>(in.wParam), in.modifiers, in.numLock))
        return Command(code);
      return {};
    case WM_CHAR:
      return Char(in);
    case WM_SYSCOMMAND:
      return SystemCommand(in);
    case WM_MOUSEMOVE: {
      FilterDecision d;
      d.action = FilterAction::kMouseMove;
      return d;
    }
    case WM_MOUSEWHEEL:
      return Wheel(in);
    default:
      return {};
  }
}
