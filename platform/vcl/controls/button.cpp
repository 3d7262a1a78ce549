/*
 * Decides button presses from window messages and uses the Qt widget only to show text and state.
 * A mouse button or space going down sets down_, and the release calls Pressed if down_ still
 * holds. Text, down_ and default_ live on the control's side, so they can be set before a widget
 * exists.
 */
#include "platform/vcl/controls/button.h"

#include <QAbstractButton>
#include <QPushButton>

#include "platform/vcl/forms/form.h"
#include "platform/vcl/core/qt_bridge.h"

namespace {

constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

QAbstractButton* ButtonOf(QWidget* w) { return static_cast<QAbstractButton*>(w); }

}  // namespace

TButtonControl::TButtonControl(TComponent* owner) : TWidgetControl(owner) {
  clickOnRelease_ = false;
  SetColor(clBtnFace);
}

void TButtonControl::StoreText(const AnsiString& text) {
  TControl::StoreText(text);
  if (QWidget* w = Widget()) ButtonOf(w)->setText(platform::vcl::ToQt(text));
}

// Brings over the text stored while there was no widget.
void TButtonControl::WidgetCreated() { ButtonOf(Widget())->setText(platform::vcl::ToQt(TControl::GetText())); }

void TButtonControl::SetDown(bool down) {
  down_ = down;
  if (QWidget* w = Widget()) ButtonOf(w)->setDown(down);
}

void TButtonControl::DefaultHandler(TMessage& message) {
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (FocusOnClick() && !Focused() && CanFocus()) SetFocus();
      // Capture keeps the moves and the release coming here when the mouse leaves the button.
      SetCapture(Handle());
      SetDown(true);
      return;
    case WM_MOUSEMOVE:
      if (GetCapture() == Handle() && (message.WParam & MK_LBUTTON)) {
        int x = GET_X_LPARAM(message.LParam), y = GET_Y_LPARAM(message.LParam);
        // Changes only the look, not down_, so dragging out and back in still presses. At a client
        // width of 75, x = 74 is inside and 75 outside.
        if (QWidget* w = Widget()) ButtonOf(w)->setDown(x >= 0 && y >= 0 && x < ClientWidth() && y < ClientHeight());
      }
      return;
    case WM_LBUTTONUP: {
      if (GetCapture() == Handle()) ReleaseCapture();
      int x = GET_X_LPARAM(message.LParam), y = GET_Y_LPARAM(message.LParam);
      bool inside = x >= 0 && y >= 0 && x < ClientWidth() && y < ClientHeight();
      // Has to be read before SetDown(false) clears down_; capture and down state are both gone by
      // the time Pressed runs.
      bool press = down_ && inside;
      SetDown(false);
      if (press) Pressed();
      return;
    }
    case WM_KEYDOWN:
      if (message.WParam == VK_SPACE) {
        SetDown(true);
        return;
      }
      break;
    case WM_KEYUP:
      // A space that went down elsewhere leaves down_ false, and its release here presses nothing.
      if (message.WParam == VK_SPACE && down_) {
        SetDown(false);
        Pressed();
        return;
      }
      break;
    case WM_KILLFOCUS:
      // Losing the focus calls off a press under way, so the release that follows does nothing.
      SetDown(false);
      break;
  }
  TWidgetControl::DefaultHandler(message);
}

TButton::TButton(TComponent* owner) : TButtonControl(owner) { SetBounds(0, 0, kButtonWidth, kButtonHeight); }

QWidget* TButton::CreateWidget(QWidget* parent) {
  auto* button = new QPushButton(parent);
  // Qt would otherwise let a focused button in a dialog take over as default; here only default_
  // decides.
  button->setAutoDefault(false);
  button->setDefault(default_);
  return button;
}

void TButton::SetDefault(bool isDefault) {
  default_ = isDefault;
  if (QWidget* w = Widget()) static_cast<QPushButton*>(w)->setDefault(isDefault);
}

void TButton::Click() {
  // Set before the inherited Click, so that a click handler can still change the form's result.
  if (TForm* form = GetParentForm(this)) form->ModalResult = ModalResult;
  TButtonControl::Click();
}
