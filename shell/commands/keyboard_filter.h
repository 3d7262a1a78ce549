// The application-wide message filter of the main frame, as a decision:
// a message, the modifiers held and what has the focus, in; what to do with
// it, out. The frame's hook gathers the input and carries the decision out.
#pragma once

#include "platform/win/winapi.h"

constexpr UINT kScMask = 0xFFF0;
constexpr DWORD kThickFrameStyle = 0x40000;  // WS_THICKFRAME

enum class FilterAction {
  kPass,             // let it go on unchanged
  kSwallow,          // handled, nothing to do
  kRunCommand,       // run `command`, the key code cleared; handled
  kOpenWizard,       // open the keyboard wizard with this WM_CHAR; handled
  kWheelKeys,        // post WM_KEYDOWN/WM_KEYUP of `key` to the chart or the list's grid; handled
  kMouseMove,        // post WM_NCMOUSEMOVE to every other view; not handled
  kSystemCommand,    // see leaveFullScreen and frameStyle; handled only for the screen saver
};

struct FilterInput {
  UINT message = 0;
  WPARAM wParam = 0;
  DWORD modifiers = 0;  // kKeyCtrl, kKeyShift, kKeyAlt held
  bool numLock = true;
  bool inModal = false;  // gInModal, or a modal loop runs: the keys are the dialog's
  bool otherWindow = false;  // the message is for a window outside the main frame (a tool window's keys are its own)
  bool pickerShown = false;  // an instrument picker is open: typing opens the wizard for it
  bool editFocused = false;  // the focused window answers EM_GETLINECOUNT with 1 or more
  bool editReadOnly = false;  // ... and has ES_READONLY: it keeps its keys, but takes no typing
  bool wizardVisible = false;
  bool frameActive = true;
  int activeKind = 0;  // the active view's kind; 0 none
  bool chartBusy = false;
  DWORD viewFlags = 0;
  DWORD displayOptions = 0;
  bool fullScreen = false;
};

struct FilterDecision {
  FilterAction action = FilterAction::kPass;
  bool handled = false;
  int command = 0;
  bool closeWizard = false;
  UINT key = 0;         // kWheelKeys
  bool toGrid = false;  // kWheelKeys: the quote list's grid, else the chart
  bool leaveFullScreen = false;
  int frameStyle = 0;   // +1 add the sizing frame, -1 remove it
};

FilterDecision DecideAppMessage(const FilterInput& input);
