// MessageBoxA over QMessageBox, or the test responder.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/win/shell/dialogs.h"
#include "platform/win/text/broken_text.h"
#include "platform/win/window/message_queue.h"
#include "platform/win/text/text.h"
#include "platform/win/window/window.h"
#include "platform/win/window/window_system.h"
#include "platform/win/window/window_widget.h"

namespace platform {
namespace {

// Allocated once and not freed, so it can still be used while other statics are destroyed. An
// empty function means that real boxes are shown.
OwnedMessageBoxResponder& Responder() {
  static auto* responder = new OwnedMessageBoxResponder;
  return *responder;
}

// Null gives an empty string. QChar and char16_t are both 16 bits wide, so the converted text is
// copied over as it is.
QString Utf16Of(const char* gbk) {
  std::u16string u = GbkToUtf16(gbk ? gbk : "");
  return QString(reinterpret_cast<const QChar*>(u.data()), static_cast<qsizetype>(u.size()));
}

// The buttons carry the captions of the program's own (Chinese) system.
struct BoxButton {
  QMessageBox::StandardButton button;
  // What MessageBoxA returns when this button is clicked.
  int result;
  const char16_t* caption;
};

constexpr BoxButton kOk{QMessageBox::Ok, IDOK, u"确定"};
constexpr BoxButton kCancel{QMessageBox::Cancel, IDCANCEL, u"取消"};
// The letter after & is the button's shortcut key.
constexpr BoxButton kYes{QMessageBox::Yes, IDYES, u"是(&Y)"};
constexpr BoxButton kNo{QMessageBox::No, IDNO, u"否(&N)"};
constexpr BoxButton kAbort{QMessageBox::Abort, IDABORT, u"中止(&A)"};
constexpr BoxButton kRetry{QMessageBox::Retry, IDRETRY, u"重试(&R)"};
constexpr BoxButton kIgnore{QMessageBox::Ignore, IDIGNORE, u"忽略(&I)"};

// The order matters twice: the default-button bits of the type count along it, and CloseResult
// falls back on the last entry. An unknown type gets the OK button alone.
std::vector<BoxButton> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {kOk, kCancel};
    case MB_ABORTRETRYIGNORE: return {kAbort, kRetry, kIgnore};
    case MB_YESNOCANCEL: return {kYes, kNo, kCancel};
    case MB_YESNO: return {kYes, kNo};
    case MB_RETRYCANCEL: return {kRetry, kCancel};
    default: return {kOk};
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
int CloseResult(const std::vector<BoxButton>& buttons) {
  // Without a cancel button the last one answers: IDNO for MB_YESNO, IDOK for MB_OK.
  for (const BoxButton& b : buttons)
    if (b.result == IDCANCEL) return IDCANCEL;
  return buttons.back().result;
}

int ShowBox(HWND owner, const char* text, const char* caption, UINT type) {
  Window* ownerWindow = FindWindowRecord(owner);
  QWidget* parent = ownerWindow ? ownerWindow->widget->window() : nullptr;
  std::vector<BoxButton> buttons = ButtonsOf(type);
  // A null caption shows the system's word for "error", while an empty one stays empty.
  QMessageBox box(IconOf(type), caption ? Utf16Of(caption) : QString::fromUtf16(u"错误"), Utf16Of(text), QMessageBox::NoButton,
                  parent);
  std::vector<QAbstractButton*> made;
  for (const BoxButton& b : buttons) {
    made.push_back(box.addButton(b.button));
    // Replaces the caption Qt gave the standard button, which would follow Qt's own language.
    made.back()->setText(QString::fromUtf16(b.caption));
  }
  // The default-button bits hold a 0-based index in the second byte: MB_DEFBUTTON2 is 0x100, which
  // gives 1, the second button. An index past the last button leaves the choice to Qt.
  size_t defaultIndex = (type & MB_DEFMASK) >> 8;
  if (defaultIndex < made.size()) box.setDefaultButton(static_cast<QPushButton*>(made[defaultIndex]));
  if (type & (MB_TOPMOST | MB_SYSTEMMODAL)) box.setWindowFlag(Qt::WindowStaysOnTopHint);
  // The owner takes no input while the box is up.
  bool ownerWasEnabled = ownerWindow && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  box.exec();
  // The program's handlers run while the box is up and may destroy the owner, so it is looked up
  // again. An owner that was disabled before the box stays disabled.
  if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  QAbstractButton* clicked = box.clickedButton();
  for (size_t i = 0; i < made.size(); ++i)
    if (made[i] == clicked) return buttons[i].result;
  // Reached when the box closed without one of our buttons being clicked.
  return CloseResult(buttons);
}

}  // namespace

void SetMessageBoxResponder(MessageBoxResponder responder) {
  // Tested before wrapping: a lambda around an empty function would itself count as set, and
  // calling it would throw.
  if (!responder) {
    Responder() = nullptr;
    return;
  }
  Responder() = [plain = std::move(responder)](HWND, const char* text, const char* caption, UINT type) {
    return plain(text, caption, type);
  };
}

void SetOwnedMessageBoxResponder(OwnedMessageBoxResponder responder) { Responder() = std::move(responder); }

}  // namespace platform

// From another thread the box is shown by the GUI thread while the caller waits.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  // The lambda copies the pointers and not the texts, which relies on the caller waiting until the
  // box is answered.
  return static_cast<int>(platform::RunOnGuiThread([=]() -> LRESULT {
    if (platform::Responder()) {
      // The responder stands in for the person reading the box: its texts
      // are judged as the box would show them.
      platform::CheckWholeGbk(text ? text : "");
      platform::CheckWholeGbk(caption ? caption : "");
      // The responder sees "" for a null caption, not the default word that ShowBox puts there.
      return platform::Responder()(owner, text ? text : "", caption ? caption : "", type);
    }
    return platform::ShowBox(owner, text, caption, type);
  }));
}

// The sound asked for is ignored; each call gives the same beep.
BOOL MessageBeep(UINT) {
  QApplication::beep();
  return TRUE;
}
