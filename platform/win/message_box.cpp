// MessageBoxA over QMessageBox, or the test responder.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/win/dialogs.h"
#include "platform/win/message_queue.h"
#include "platform/win/text.h"
#include "platform/win/window.h"
#include "platform/win/window_system.h"
#include "platform/win/window_widget.h"

namespace platform {
namespace {

// The responder is created on first use and never deleted, so it stays valid while other statics
// are torn down at exit. It starts empty, and an empty responder means a real box is shown.
MessageBoxResponder& Responder() {
  static auto* responder = new MessageBoxResponder;
  return *responder;
}

// A null pointer converts as an empty string. QString copies the characters, so the local buffer
// may go when this returns.
QString Utf16Of(const char* gbk) {
  std::u16string u = GbkToUtf16(gbk ? gbk : "");
  return QString(reinterpret_cast<const QChar*>(u.data()), static_cast<qsizetype>(u.size()));
}

struct ButtonSpec {
  QMessageBox::StandardButton button;
  int result;
};

// The order of the entries matters: the default-button bits index into this list, and CloseResult
// may fall back on its last entry.
std::vector<ButtonSpec> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
      return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL: return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    // MB_OK and unrecognised types both get a lone OK button, so the list is never empty and
    // CloseResult can call back().
    default: return {{QMessageBox::Ok, IDOK}};
  }
}

QMessageBox::Icon IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// What closing the box (Escape, the close button) answers.
int CloseResult(const std::vector<ButtonSpec>& buttons) {
  for (const ButtonSpec& b : buttons)
    if (b.result == IDCANCEL) return IDCANCEL;
  // Without a Cancel button the last one answers, so closing an MB_YESNO box gives IDNO and a
  // plain OK box gives IDOK.
  return buttons.back().result;
}

int ShowBox(HWND owner, const char* text, const char* caption, UINT type) {
  Window* ownerWindow = FindWindowRecord(owner);
  QWidget* parent = ownerWindow ? ownerWindow->widget->window() : nullptr;
  std::vector<ButtonSpec> buttons = ButtonsOf(type);
  // Only a null caption gets the default title; an empty one stays empty.
  QMessageBox box(IconOf(type), caption ? Utf16Of(caption) : QString::fromUtf16(u"错误"), Utf16Of(text), QMessageBox::NoButton,
                  parent);
  std::vector<QAbstractButton*> made;
  // Buttons are added in list order, so made[i] and buttons[i] describe the same button in the
  // lookups below.
  for (const ButtonSpec& b : buttons) made.push_back(box.addButton(b.button));
  // MB_DEFBUTTON2 is 0x100, which shifts down to index 1. MB_DEFBUTTON3 on a two-button box gives
  // index 2, which fails the bounds check and leaves the default to Qt.
  size_t defaultIndex = (type & MB_DEFMASK) >> 8;
  if (defaultIndex < made.size()) box.setDefaultButton(static_cast<QPushButton*>(made[defaultIndex]));
  if (type & (MB_TOPMOST | MB_SYSTEMMODAL)) box.setWindowFlag(Qt::WindowStaysOnTopHint);
  // The owner takes no input while the box is up.
  bool ownerWasEnabled = ownerWindow && IsWindowEnabled(owner);
  // An owner that was already disabled is left alone here, and so is not wrongly enabled
  // afterwards.
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  box.exec();
  // Handlers run inside exec() and may destroy the owner, so the handle is checked again.
  if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  QAbstractButton* clicked = box.clickedButton();
  for (size_t i = 0; i < made.size(); ++i)
    if (made[i] == clicked) return buttons[i].result;
  return CloseResult(buttons);
}

}  // namespace

void SetMessageBoxResponder(MessageBoxResponder responder) { Responder() = std::move(responder); }

}  // namespace platform

// From another thread the box is shown by the GUI thread while the caller waits.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  // The lambda copies only the pointers; the strings remain the caller's.
  return static_cast<int>(platform::RunOnGuiThread([=]() -> LRESULT {
    // The responder gets the undecoded text with nulls replaced by empty strings, and its return
    // value becomes the answer.
    if (platform::Responder()) return platform::Responder()(text ? text : "", caption ? caption : "", type);
    return platform::ShowBox(owner, text, caption, type);
  }));
}

BOOL MessageBeep(UINT) {
  QApplication::beep();
  return TRUE;
}
