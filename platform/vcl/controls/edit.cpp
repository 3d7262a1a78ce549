#include "platform/vcl/controls/edit.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QProxyStyle>
#include <functional>

#include "platform/vcl/core/qt_bridge.h"
#include "platform/win/desktop/desktop.h"
#include "platform/vcl/text/read_only_style.h"
#include "platform/vcl/text/typed_commands.h"

using platform::vcl::FromQt;
using platform::vcl::GbkLength;
using platform::vcl::GbkLengthOutsideSelection;
using platform::vcl::ToQt;

namespace {

constexpr int kDefaultWidth = 121;
constexpr int kDefaultHeight = 21;
// Qt's own limit is out of the way: the byte limit is ours.
constexpr int kUnlimitedChars = 1 << 30;


// The longest prefix of gbk of at most room bytes that does not split a character.
AnsiString Fit(const AnsiString& gbk, int room) {
  const std::string& s = gbk.str();
  size_t end = 0;
  while (end < s.size()) {
    size_t next = end + (platform::vcl::IsGbkLeadByte(static_cast<BYTE>(s[end])) && end + 1 < s.size() ? 2 : 1);
    if (static_cast<int>(next) > room) break;
    end = next;
  }
  return AnsiString(s.substr(0, end));
}

// Character index of a GBK byte offset in text, and back.
int CharIndexOfByte(const QString& text, int byte) {
  int bytes = 0;
  for (int i = 0; i < text.size(); ++i) {
    if (bytes >= byte) return i;
    bytes += GbkLength(text.mid(i, 1));
  }
  return text.size();
}

int ByteOfCharIndex(const QString& text, int index) { return GbkLength(text.left(index)); }

QLineEdit* LineEdit(QWidget* w) { return static_cast<QLineEdit*>(w); }

// The character a password edit shows for each one typed. A style rather than
// a style sheet: a sheet would paint the edit's background itself and so
// hide the Color the edit is given (a disabled password edit would look
// ready for typing).
class PasswordCharStyle : public QProxyStyle {
 public:
  explicit PasswordCharStyle(QChar shown) : shown_(shown) {}
  QChar Shown() const { return shown_; }
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return shown_.unicode();
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }

 private:
  QChar shown_;
};

// A line edit whose drops are checked first.
class CheckedLineEdit : public QLineEdit {
 public:
  // admits(inserted, resulting): whether inserted may land, making the text resulting.
  using Admits = std::function<bool(const QString&, const QString&)>;
  CheckedLineEdit(QWidget* parent, Admits admits) : QLineEdit(parent), admits_(std::move(admits)) {}

 protected:
  void dropEvent(QDropEvent* e) override {
    if (e->mimeData()->hasText() && !isReadOnly()) {
      QString dropped = e->mimeData()->text();
      QString resulting = text();
      int at = cursorPositionAt(e->position().toPoint());
      if (e->source() == this && e->dropAction() == Qt::MoveAction && hasSelectedText()) {
        // A text moved within the edit leaves its old place.
        int start = selectionStart(), length = static_cast<int>(selectedText().size());
        resulting.remove(start, length);
        if (at > start) at = std::max(at - length, start);
      }
      resulting.insert(at, dropped);
      if (!admits_(dropped, resulting)) {
        e->ignore();
        return;
      }
    }
    QLineEdit::dropEvent(e);
  }

 private:
  Admits admits_;
};

}  // namespace

TEdit::TEdit(TComponent* owner) : TTypingControl(owner) { SetBounds(0, 0, kDefaultWidth, kDefaultHeight); }

QWidget* TEdit::CreateWidget(QWidget* parent) {
  auto* edit = new CheckedLineEdit(parent, [this](const QString& inserted, const QString& resulting) {
    return CanInsert(FromQt(inserted), FromQt(resulting));
  });
  edit->setMaxLength(kUnlimitedChars);
  QObject::connect(edit, &QLineEdit::textChanged,
                   [this] { platform::vcl::RunHandler(this, [this] { Change(); }); });
  return edit;
}

void TEdit::WidgetCreated() {
  QLineEdit* edit = LineEdit(Widget());
  edit->blockSignals(true);
  edit->setText(ToQt(TWidgetControl::GetText()));
  edit->blockSignals(false);
  edit->setReadOnly(readOnly_);
  StyleReadOnly(*this, readOnly_);
  SetPasswordChar(passwordChar_);
}

AnsiString TEdit::GetText() const {
  if (QWidget* w = Widget()) return FromQt(LineEdit(w)->text());
  return TWidgetControl::GetText();
}

void TEdit::StoreText(const AnsiString& text) {
  TControl::StoreText(text);
  if (QWidget* w = Widget()) {
    LineEdit(w)->setText(ToQt(text));
  } else {
    Change();
  }
}

void TEdit::SetPasswordChar(char c) {
  passwordChar_ = c;
  QWidget* w = Widget();
  if (!w) return;
  QLineEdit* edit = LineEdit(w);
  const QChar shown(static_cast<char16_t>(static_cast<BYTE>(c)));
  auto* old = dynamic_cast<PasswordCharStyle*>(edit->style());
  if (c && (!old || old->Shown() != shown)) {
    auto* style = new PasswordCharStyle(shown);
    style->setParent(edit);  // goes with the widget
    edit->setStyle(style);
    delete old;
  }
  edit->setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal);
}

void TEdit::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  StyleReadOnly(*this, readOnly);
  if (QWidget* w = Widget()) LineEdit(w)->setReadOnly(readOnly);
}

void TEdit::SetCharCase(TEditCharCase charCase) {
  charCase_ = charCase;
  if (charCase == ecUpperCase) SetText(Text().UpperCase());
  if (charCase == ecLowerCase) SetText(Text().LowerCase());
}

int TEdit::SelStart() const {
  QWidget* w = Widget();
  if (!w) return 0;
  QLineEdit* edit = LineEdit(w);
  int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
  return ByteOfCharIndex(edit->text(), start);
}

void TEdit::SetSelStart(int byte) {
  if (QWidget* w = Widget()) LineEdit(w)->setCursorPosition(CharIndexOfByte(LineEdit(w)->text(), byte));
}

int TEdit::SelLength() const {
  QWidget* w = Widget();
  return w ? GbkLength(LineEdit(w)->selectedText()) : 0;
}

void TEdit::SetSelLength(int bytes) {
  QWidget* w = Widget();
  if (!w) return;
  QLineEdit* edit = LineEdit(w);
  int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
  int end = CharIndexOfByte(edit->text(), ByteOfCharIndex(edit->text(), start) + std::max(bytes, 0));
  edit->setSelection(start, end - start);
}

AnsiString TEdit::SelText() const {
  QWidget* w = Widget();
  return w ? FromQt(LineEdit(w)->selectedText()) : AnsiString();
}

void TEdit::SetSelText(const AnsiString& text) {
  if (QWidget* w = Widget()) LineEdit(w)->insert(ToQt(text));
}

void TEdit::SelectAll() {
  if (QWidget* w = Widget()) LineEdit(w)->selectAll();
}

bool TEdit::ForwardsKey(WORD key) const {
  switch (key) {
    case VK_LEFT: case VK_RIGHT: case VK_HOME: case VK_END: case VK_DELETE: return true;
  }
  return false;
}

void TEdit::DefaultHandler(TMessage& message) {
  // A password never leaves for another program, whatever the edit's window takes.
  if (passwordChar_ && InMessageFromOtherProgram() &&
      (message.Msg == WM_GETTEXT || message.Msg == WM_GETTEXTLENGTH)) {
    if (message.Msg == WM_GETTEXT && message.WParam && message.LParam) *reinterpret_cast<char*>(message.LParam) = '\0';
    message.Result = 0;
    return;
  }
  if (message.Msg == WM_KEYDOWN && message.WParam == VK_DELETE && readOnly_) return;
  if (message.Msg == WM_SETFOCUS && AutoSelect && GetKeyState(VK_LBUTTON) >= 0) SelectAll();
  TTypingControl::DefaultHandler(message);
}

void TEdit::Type(const std::string& typed) {
  if (IsControlCharacter(typed)) {
    platform::vcl::TypeControlCharacter(
        *this, typed[0], false, false,
        [this] {
          if (!readOnly_) LineEdit(Widget())->backspace();
        },
        [](const char*) {});
    return;
  }
  Insert(AnsiString(typed));
}

void TEdit::Insert(const AnsiString& typed) {
  QLineEdit* edit = LineEdit(Widget());
  if (readOnly_) {
    MessageBeep(0);
    return;
  }
  AnsiString text = charCase_ == ecUpperCase ? typed.UpperCase() : charCase_ == ecLowerCase ? typed.LowerCase() : typed;
  if (maxLength_ > 0) {
    int used = GbkLengthOutsideSelection(edit);
    if (used + text.Length() > maxLength_) {
      MessageBeep(0);
      return;
    }
  }
  if (!CanReplaceSelection(text)) return;
  edit->insert(ToQt(text));
}

bool TEdit::CanReplaceSelection(const AnsiString& inserted) {
  QLineEdit* edit = LineEdit(Widget());
  QString resulting = edit->text();
  int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
  resulting.replace(start, edit->selectedText().size(), ToQt(inserted));
  return CanInsert(inserted, FromQt(resulting));
}

void TEdit::Paste() {
  QLineEdit* edit = LineEdit(Widget());
  if (readOnly_) return;
  AnsiString text = FromQt(QGuiApplication::clipboard()->text());
  int lineEnd = text.Pos("\r");
  if (!lineEnd) lineEnd = text.Pos("\n");
  if (lineEnd) text = text.SubString(1, lineEnd - 1);
  if (maxLength_ > 0) {
    int used = GbkLengthOutsideSelection(edit);
    text = Fit(text, maxLength_ - used);
  }
  if (!CanReplaceSelection(text)) return;
  edit->insert(ToQt(text));
}

void TEdit::CutToClipboard() {
  if (readOnly_ || !Widget()) return;
  LineEdit(Widget())->copy();
  LineEdit(Widget())->del();
}

void TEdit::CopyToClipboard() {
  if (QWidget* w = Widget()) LineEdit(w)->copy();
}

void TEdit::PasteFromClipboard() {
  if (Widget()) Paste();
}

void TEdit::ClearSelection() {
  QWidget* w = Widget();
  if (!readOnly_ && w && LineEdit(w)->hasSelectedText()) LineEdit(w)->del();
}

void TEdit::Undo() {
  if (!readOnly_ && Widget()) LineEdit(Widget())->undo();
}

bool TEdit::CanUndo() const {
  QWidget* w = Widget();
  return !readOnly_ && w && LineEdit(w)->isUndoAvailable();
}
