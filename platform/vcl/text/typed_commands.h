// The editing commands a text control takes as typed control characters.
// Internal to the form library.
#pragma once

#include "platform/win/types.h"

namespace platform::vcl {

// Backspace runs `deleteBack`; Ctrl+A, C, V, X and Z select all, copy, paste,
// cut and undo; Enter and Tab go to `insert` ("\n", "\t") where the control
// wants them (never in a one-line edit). Other control characters do nothing.
template <class Control, class DeleteBack, class InsertText>
void TypeControlCharacter(Control& control, char character, bool wantReturns, bool wantTabs, DeleteBack deleteBack,
                          InsertText insert) {
  constexpr BYTE kCtrlA = 0x01, kCtrlC = 0x03, kBackspace = 0x08, kCtrlV = 0x16, kCtrlX = 0x18, kCtrlZ = 0x1A;
  switch (static_cast<BYTE>(character)) {
    case kBackspace: deleteBack(); return;
    case kCtrlA: control.SelectAll(); return;
    case kCtrlC: control.CopyToClipboard(); return;
    case kCtrlV: control.PasteFromClipboard(); return;
    case kCtrlX: control.CutToClipboard(); return;
    case kCtrlZ: control.Undo(); return;
    case '\r':
      if (wantReturns) insert("\n");
      return;
    case '\t':
      if (wantTabs) insert("\t");
      return;
    default: return;
  }
}

}  // namespace platform::vcl
