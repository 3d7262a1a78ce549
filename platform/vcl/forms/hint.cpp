/*
 * Remembers the control last reported under the mouse and touches the application's hint and the
 * tooltip only when that changes. MouseOverControl sets the pointer; ControlGone and
 * MouseLeftWindow clear it, so the next control entered always counts as new.
 */
#include "platform/vcl/forms/hint.h"

#include <QCursor>
#include <QToolTip>

#include "platform/vcl/core/application.h"
#include "platform/vcl/core/qt_bridge.h"
#include "platform/vcl/controls/wincontrol.h"

namespace platform::vcl {
namespace {

TControl* gUnderMouse = nullptr;

AnsiString ShortHint(const AnsiString& hint) {
  // Pos counts from 1 and gives 0 without a bar. "Open|Opens a file" has its bar at 5, so the
  // short part is SubString(1, 4).
  int bar = hint.Pos("|");
  return bar ? hint.SubString(1, bar - 1) : hint;
}

AnsiString LongHint(const AnsiString& hint) {
  int bar = hint.Pos("|");
  return bar ? hint.SubString(bar + 1, hint.Length()) : hint;
}

}  // namespace

void MouseOverControl(TControl* control) {
  if (control == gUnderMouse) return;
  gUnderMouse = control;
  Application->SetHint(LongHint(control->Hint));
  AnsiString tip = ShortHint(control->Hint);
  if (control->ShowHint && Application->ShowHint && !tip.IsEmpty()) {
    QToolTip::showText(QCursor::pos(), ToQt(tip));
  } else {
    QToolTip::hideText();
  }
}

void ControlGone(TControl* control) {
  if (control != gUnderMouse) return;
  gUnderMouse = nullptr;
  QToolTip::hideText();
}

void MouseLeftWindow(TControl* control) {
  if (!gUnderMouse || (gUnderMouse != control && gUnderMouse->Parent() != control)) return;
  gUnderMouse = nullptr;
  QToolTip::hideText();
  Application->SetHint("");
}

}  // namespace platform::vcl
