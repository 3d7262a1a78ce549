/*
 * Answers for the screen, the active window and the existing forms, and sets one cursor for the
 * whole program. The size, active form and active control are asked of the system at each call;
 * only the list of forms and the current cursor are stored here.
 */
#include "platform/vcl/forms/screen.h"

#include <QCursor>
#include <QGuiApplication>
#include <algorithm>

#include "platform/vcl/forms/form.h"

TScreen* Screen = new TScreen;

namespace {

Qt::CursorShape ShapeOf(TCursor cursor) {
  switch (cursor) {
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crNo: return Qt::ForbiddenCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
  }
}

}  // namespace

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

void TScreen::SetCursor(TCursor cursor) {
  if (cursor == cursor_) return;
  // Qt stacks override cursors, so the old one is taken off before another goes on. From
  // crHourGlass to crCross is one pop and one push; back to crDefault is a pop alone.
  if (cursor_ != crDefault) QGuiApplication::restoreOverrideCursor();
  cursor_ = cursor;
  if (cursor_ != crDefault) QGuiApplication::setOverrideCursor(QCursor(ShapeOf(cursor_)));
}

TForm* TScreen::ActiveForm() const { return dynamic_cast<TForm*>(TWinControl::FromHandle(GetActiveWindow())); }

TWinControl* TScreen::ActiveControl() const { return TWinControl::FromHandle(GetFocus()); }

TForm* TScreen::Forms(int index) const {
  return index >= 0 && index < FormCount() ? forms_[static_cast<size_t>(index)] : nullptr;
}

void TScreen::AddForm(TForm* form) { forms_.push_back(form); }

// Later forms move down one index, which matters to a loop over Forms that frees them.
void TScreen::RemoveForm(TForm* form) { std::erase(forms_, form); }
