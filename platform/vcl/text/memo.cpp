/*
 * Implements a multi-line text control over QPlainTextEdit that can be filled and configured
 * before its widget exists. With a widget, the editor holds the current text; without one, the
 * text stored by the base class does. The program side breaks lines with CR LF and the editor with
 * LF, so text is converted on each crossing. Typed characters go through Type to Insert, which
 * enforces the read-only state and MaxLength, while text set through StoreText skips both checks.
 */
#include "platform/vcl/text/memo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>

#include "platform/vcl/core/qt_bridge.h"
#include "platform/vcl/text/text_area.h"
#include "platform/vcl/text/read_only_style.h"
#include "platform/vcl/text/typed_commands.h"

using platform::vcl::FromQt;
using platform::vcl::GbkLength;
using platform::vcl::ToQt;

namespace {

constexpr int kDefaultWidth = 185;
constexpr int kDefaultHeight = 89;

QPlainTextEdit* Editor(QWidget* w) { return static_cast<QPlainTextEdit*>(w); }

// One pass that doesn't search its own output, so turning "\n" into "\r\n" ends. from must not be
// empty, or the search would match at the same place forever.
AnsiString Replace(const AnsiString& s, const std::string& from, const std::string& to) {
  std::string out;
  const std::string& in = s.str();
  size_t start = 0, at;
  while ((at = in.find(from, start)) != std::string::npos) {
    out.append(in, start, at - start);
    out += to;
    start = at + from.size();
  }
  out.append(in, start, std::string::npos);
  return AnsiString(std::move(out));
}

}  // namespace

// The memo's text line by line: every change rewrites the text.
class TMemo::MemoLines : public TStrings {
 public:
  explicit MemoLines(TMemo* memo) : memo_(memo) {}
  int Count() const override { return Split().Count(); }
  AnsiString Get(int index) const override { return Split().Get(index); }
  TObject* GetObject(int) const override { return nullptr; }
  void PutObject(int, TObject*) override {}
  void Put(int index, const AnsiString& s) override {
    TStringList lines = Split();
    lines.Put(index, s);
    Join(lines);
  }
  void Insert(int index, const AnsiString& s) override {
    TStringList lines = Split();
    lines.Insert(index, s);
    Join(lines);
  }
  void Delete(int index) override {
    TStringList lines = Split();
    lines.Delete(index);
    Join(lines);
  }
  void Clear() override { memo_->SetText(AnsiString()); }

 private:
  // Parses the whole text on each call, so a loop over Get costs a full split per line.
  TStringList Split() const {
    TStringList lines;
    lines.SetText(memo_->Text());
    return lines;
  }
  void Join(const TStringList& lines) {
    AnsiString text = lines.Text();
    // Drops the CR LF that ends the last line, or each edit would add an empty line: "a\r\nb\r\n"
    // has 6 bytes, and the first 4, "a\r\nb", are kept.
    memo_->SetText(text.SubString(1, text.Length() - 2));
  }
  TMemo* memo_;
};

TMemo::TMemo(TComponent* owner) : TTypingControl(owner), lines_(std::make_unique<MemoLines>(this)) {
  SetBounds(0, 0, kDefaultWidth, kDefaultHeight);
}

// Defined here because unique_ptr needs the complete MemoLines to delete it.
TMemo::~TMemo() = default;

TStrings* TMemo::Lines() { return lines_.get(); }

QWidget* TMemo::CreateWidget(QWidget* parent) {
  auto* editor = new QPlainTextEdit(parent);
  QObject::connect(editor, &QPlainTextEdit::textChanged,
                   [this] { platform::vcl::RunHandler(this, [this] { Change(); }); });
  return editor;
}

void TMemo::WidgetCreated() {
  QPlainTextEdit* editor = Editor(Widget());
  // Loading the stored text is not a change, so textChanged must not reach Change here.
  editor->blockSignals(true);
  // Names TControl::GetText explicitly: the memo's own GetText would read the new, still empty
  // editor.
  editor->setPlainText(ToQt(Replace(TControl::GetText(), "\r\n", "\n")));
  editor->blockSignals(false);
  // The setters stored these values before there was a widget; calling them again applies them to
  // it.
  SetReadOnly(readOnly_);
  SetScrollBars(scrollBars_);
  SetWordWrap(wordWrap_);
}

AnsiString TMemo::GetText() const {
  QWidget* w = Widget();
  if (!w) return TWidgetControl::GetText();
  return Replace(FromQt(Editor(w)->toPlainText()), "\n", "\r\n");
}

void TMemo::StoreText(const AnsiString& text) {
  TControl::StoreText(text);
  if (QWidget* w = Widget()) {
    // This raises textChanged, which leads to Change; without a widget nothing raises it, so the
    // other branch calls Change itself.
    Editor(w)->setPlainText(ToQt(Replace(text, "\r\n", "\n")));
  } else {
    Change();
  }
}

void TMemo::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  StyleReadOnly(*this, readOnly);
  if (QWidget* w = Widget()) Editor(w)->setReadOnly(readOnly);
}

void TMemo::SetScrollBars(TScrollStyle style) {
  scrollBars_ = style;
  if (QWidget* w = Widget()) platform::vcl::ShowScrollBars(Editor(w), style);
}

void TMemo::SetWordWrap(bool wordWrap) {
  wordWrap_ = wordWrap;
  if (QWidget* w = Widget())
    Editor(w)->setLineWrapMode(wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SelectAll() {
  if (QWidget* w = Widget()) Editor(w)->selectAll();
}

bool TMemo::ForwardsKey(WORD key) const { return platform::vcl::IsTextAreaKey(key, readOnly_); }

bool TMemo::WantsKey(WORD key) const {
  return (key == VK_RETURN && WantReturns) || (key == VK_TAB && WantTabs) || TWidgetControl::WantsKey(key);
}

void TMemo::Type(const std::string& typed) {
  if (IsControlCharacter(typed)) {
    platform::vcl::TypeControlCharacter(
        *this, typed[0], WantReturns, WantTabs,
        [this] {
          // Deletes the selection instead when there is one.
          if (!readOnly_) Editor(Widget())->textCursor().deletePreviousChar();
        },
        [this](const char* text) { Insert(text); });
    return;
  }
  Insert(AnsiString(typed));
}

void TMemo::Insert(const AnsiString& text) {
  QPlainTextEdit* editor = Editor(Widget());
  if (readOnly_) {
    MessageBeep(0);
    return;
  }
  if (MaxLength > 0) {
    // A line break counts as the two bytes of CR LF.
    QString all = editor->toPlainText();
    // The selection is subtracted because the insertion replaces it. With "ab\nc" and MaxLength 6,
    // used is 4 + 1 = 5: one more letter fits, a line break (2) does not. Text that doesn't fit is
    // refused whole, not cut.
    int used = GbkLength(all) + static_cast<int>(all.count(QLatin1Char('\n'))) -
               GbkLength(editor->textCursor().selectedText());
    int adding = text.Length() + (text == "\n" ? 1 : 0);
    if (used + adding > MaxLength) {
      MessageBeep(0);
      return;
    }
  }
  editor->insertPlainText(ToQt(text));
}

void TMemo::CutToClipboard() {
  if (!readOnly_ && Widget()) Editor(Widget())->cut();
}

void TMemo::CopyToClipboard() {
  if (QWidget* w = Widget()) Editor(w)->copy();
}

void TMemo::PasteFromClipboard() {
  if (readOnly_ || !Widget()) return;
  // Without a limit Qt pastes by itself; with one, the text must go through Insert to be measured.
  if (MaxLength == 0) {
    Editor(Widget())->paste();
    return;
  }
  Insert(FromQt(QGuiApplication::clipboard()->text()));
}

void TMemo::Undo() {
  if (!readOnly_ && Widget()) Editor(Widget())->undo();
}

bool TMemo::CanUndo() const {
  QWidget* w = Widget();
  return !readOnly_ && w && Editor(w)->document()->isUndoAvailable();
}
