/*
 * Implements a rich text control whose content lives in a QTextDocument owned by the control, so
 * text, selection and undo work without a widget and the QTextEdit just shows the document. A
 * change to the document reaches DocumentChanged, which finds the links again, displays them and
 * then reports the change. The caret is in cursor_ until there is a widget and in the editor from
 * then on; Cursor and SetCursor hide the difference. DefaultHandler offers each message to the
 * rich edit commands, then to link notification, and last to the base class.
 */
#include "platform/vcl/text/rich_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <cstring>

#include "platform/vcl/text/link_detection.h"
#include "platform/vcl/text/read_only_style.h"
#include "platform/vcl/core/qt_bridge.h"
#include "platform/vcl/text/text_area.h"
#include "platform/vcl/text/typed_commands.h"
#include "platform/vcl/text/rich_edit_lines.h"
#include "platform/vcl/text/rtf_reader.h"
#include "platform/win/text/text.h"

using platform::vcl::FromQt;
using platform::vcl::LinkRange;
using platform::vcl::ToQt;

namespace {

constexpr int kDefaultWidth = 185;
constexpr int kDefaultHeight = 89;
constexpr QChar kParagraphBreak(0x2029);

QTextEdit* Editor(QWidget* w) { return static_cast<QTextEdit*>(w); }

// GBK text with CR LF, CR or LF line ends as Qt text with LF.
QString QtText(const AnsiString& gbk) {
  QString text = ToQt(gbk);
  // Pairs go first: replacing single CRs first would turn "a\r\nb" into "a\n\nb", with an extra
  // empty line.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(u'\r', u'\n');
  return text;
}

// Text as the program reads it: GBK, paragraphs ended by `lineEnd`.
AnsiString ProgramText(QString text, const char* lineEnd) {
  // A cursor's selectedText separates paragraphs with U+2029, toPlainText with LF; both become LF
  // before lineEnd is put in.
  text.replace(kParagraphBreak, QLatin1String("\n"));
  text.replace(QLatin1String("\n"), QLatin1String(lineEnd));
  return FromQt(text);
}

bool IsLinkMouseMessage(UINT msg) {
  switch (msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      return true;
    default:
      return false;
  }
}

// The character under a point of the editor (its own coordinates), or -1
// where there is no text.
int CharacterAt(QTextEdit* edit, QPoint point) {
  QWidget* viewport = edit->viewport();
  QPoint inViewport = viewport->mapFrom(edit, point);
  if (!viewport->rect().contains(inViewport)) return -1;
  // The layout knows nothing of scrolling, so the scroll offsets are added: y 30 in a view
  // scrolled by 200 is 230 in the document.
  QPointF inDocument = QPointF(inViewport) + QPointF(edit->horizontalScrollBar()->value(),
                                                     edit->verticalScrollBar()->value());
  int boundary = edit->document()->documentLayout()->hitTest(inDocument, Qt::ExactHit);
  if (boundary < 0) return -1;
  // The hit is the caret place nearest the point: the character under the
  // point is the one before it or the one after it.
  QTextBlock block = edit->document()->findBlock(boundary);
  QTextLayout* layout = block.layout();
  int inBlock = boundary - block.position();
  QTextLine line = layout ? layout->lineForTextPosition(inBlock) : QTextLine();
  if (!line.isValid()) return boundary;
  // x is where the caret would stand at boundary. If boundary is 5 and x is 40, a point at 37 is
  // on character 4 and one at 42 on character 5.
  qreal x = layout->position().x() + line.cursorToX(inBlock);
  return inDocument.x() < x ? boundary - 1 : boundary;
}

}  // namespace

// State of link detection. The ranges are offsets into the current text, so they must be found
// again after each change; they are empty while detect is false.
struct TRichEdit::Links {
  bool detect = false;
  DWORD eventMask = ENM_NONE;
  std::vector<LinkRange> ranges;

  const LinkRange* At(int character) const {
    for (const LinkRange& range : ranges)
      if (character >= range.start && character < range.end) return &range;
    return nullptr;
  }
};

TRichEdit::TRichEdit(TComponent* owner)
    : TTypingControl(owner),
      document_(std::make_unique<QTextDocument>()),
      links_(std::make_unique<Links>()),
      cursor_(std::make_unique<QTextCursor>(document_.get())) {
  lines_ = std::make_unique<RichLines>(this, document_.get());
  document_->setUndoRedoEnabled(true);
  // Listens to the document, not the editor, so changes made without a widget are reported too.
  QObject::connect(document_.get(), &QTextDocument::contentsChanged, [this] { DocumentChanged(); });
  SetBounds(0, 0, kDefaultWidth, kDefaultHeight);
}

TRichEdit::~TRichEdit() {
  // Cuts the signals first, so that DocumentChanged can't run while the control is being taken
  // down.
  document_->disconnect();
  // The editor shows the document: it goes first.
  DestroyWnd();
}

TStrings* TRichEdit::Lines() { return lines_.get(); }

QWidget* TRichEdit::CreateWidget(QWidget* parent) {
  auto* edit = new QTextEdit(parent);
  // The editor doesn't take ownership: the document outlives the widget, with its text and undo
  // history.
  edit->setDocument(document_.get());
  return edit;
}

void TRichEdit::WidgetCreated() {
  QTextEdit* edit = Editor(Widget());
  edit->setAcceptRichText(!PlainText);
  // Hands over the caret and selection set before the widget existed.
  edit->setTextCursor(*cursor_);
  SetReadOnly(readOnly_);
  SetScrollBars(scrollBars_);
  SetWordWrap(wordWrap_);
  ShowLinks();
}

// Returns a copy. Moving it changes nothing on screen until it is passed to SetCursor, which is
// why the selection methods end with that call.
QTextCursor TRichEdit::Cursor() const {
  if (QWidget* w = Widget()) return Editor(w)->textCursor();
  return *cursor_;
}

void TRichEdit::SetCursor(const QTextCursor& cursor) {
  if (QWidget* w = Widget()) {
    Editor(w)->setTextCursor(cursor);
  } else {
    *cursor_ = cursor;
  }
}

AnsiString TRichEdit::GetText() const { return ProgramText(document_->toPlainText(), "\r\n"); }

// Also resets the undo history. The change is reported through contentsChanged, so Change isn't
// called here.
void TRichEdit::StoreText(const AnsiString& text) { document_->setPlainText(QtText(text)); }

void TRichEdit::Clear() { platform::vcl::ClearDocument(document_.get()); }

void TRichEdit::LoadBytes(const AnsiString& bytes) {
  // Bytes that ReadRtf doesn't accept are loaded as plain text, as are all bytes while PlainText
  // is set.
  if (!PlainText && platform::vcl::ReadRtf(bytes.str(), document_.get())) return;
  document_->setPlainText(QtText(bytes));
}

void TRichEdit::DocumentChanged() {
  // Searches the text with LF, where a break is one character as in document positions. In
  // "a\nwww.b.c" the link starts at 2; with CR LF it would be 3 and the underline would be
  // shifted. The ranges are renewed before ShowLinks uses them, and Change comes last so that
  // handlers meet the new state.
  if (links_->detect) links_->ranges = platform::vcl::FindLinks(document_->toPlainText().toStdU16String());
  ShowLinks();
  Change();
}

void TRichEdit::ShowLinks() {
  QWidget* w = Widget();
  if (!w) return;
  // Extra selections are painted over the text without altering the document, so they enter
  // neither the undo history nor contentsChanged. The list replaces the previous one; an empty
  // list removes the marks once detection is off.
  QList<QTextEdit::ExtraSelection> shown;
  if (links_->detect) {
    for (const LinkRange& range : links_->ranges) {
      QTextEdit::ExtraSelection link;
      link.cursor = QTextCursor(document_.get());
      link.cursor.setPosition(range.start);
      link.cursor.setPosition(range.end, QTextCursor::KeepAnchor);
      link.format.setFontUnderline(true);
      link.format.setForeground(Qt::blue);
      shown.append(link);
    }
  }
  Editor(w)->setExtraSelections(shown);
}

void TRichEdit::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  StyleReadOnly(*this, readOnly);
  if (QWidget* w = Widget()) Editor(w)->setReadOnly(readOnly);
}

void TRichEdit::SetScrollBars(TScrollStyle style) {
  scrollBars_ = style;
  if (QWidget* w = Widget()) platform::vcl::ShowScrollBars(Editor(w), style);
}

void TRichEdit::SetWordWrap(bool wordWrap) {
  wordWrap_ = wordWrap;
  if (QWidget* w = Widget()) Editor(w)->setLineWrapMode(wordWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

int TRichEdit::SelStart() const { return Cursor().selectionStart(); }

void TRichEdit::SetSelStart(int position) {
  QTextCursor cursor = Cursor();
  // characterCount includes the closing paragraph separator, so the last caret position is one
  // less: 3 for "abc", 0 for an empty document.
  cursor.setPosition(std::clamp(position, 0, document_->characterCount() - 1));
  SetCursor(cursor);
}

int TRichEdit::SelLength() const {
  QTextCursor cursor = Cursor();
  return cursor.selectionEnd() - cursor.selectionStart();
}

void TRichEdit::SetSelLength(int length) {
  QTextCursor cursor = Cursor();
  int start = cursor.selectionStart();
  cursor.setPosition(start);
  // The anchor stays at the old start and the other end is clamped to the text: in "abc", start 1
  // with length 10 selects up to 3.
  cursor.setPosition(std::clamp(start + length, 0, document_->characterCount() - 1), QTextCursor::KeepAnchor);
  SetCursor(cursor);
}

AnsiString TRichEdit::SelText() const { return ProgramText(Cursor().selectedText(), "\r\n"); }

void TRichEdit::SetSelText(const AnsiString& text) {
  QTextCursor cursor = Cursor();
  // Replaces the selection, if there is one, and leaves the caret behind the new text.
  cursor.insertText(QtText(text));
  SetCursor(cursor);
}

void TRichEdit::SelectAll() {
  QTextCursor cursor = Cursor();
  cursor.select(QTextCursor::Document);
  SetCursor(cursor);
}

void TRichEdit::ClearSelection() {
  if (readOnly_) return;
  QTextCursor cursor = Cursor();
  cursor.removeSelectedText();
  SetCursor(cursor);
}

void TRichEdit::CutToClipboard() {
  if (!readOnly_ && Widget()) Editor(Widget())->cut();
}

void TRichEdit::CopyToClipboard() {
  if (QWidget* w = Widget()) Editor(w)->copy();
}

void TRichEdit::PasteFromClipboard() {
  if (!readOnly_ && Widget()) Editor(Widget())->paste();
}

void TRichEdit::Undo() {
  // Goes to the document rather than the editor, so it needs no widget.
  if (!readOnly_) document_->undo();
}

bool TRichEdit::CanUndo() const { return !readOnly_ && document_->isUndoAvailable(); }

bool TRichEdit::ForwardsKey(WORD key) const { return platform::vcl::IsTextAreaKey(key, readOnly_); }

bool TRichEdit::WantsKey(WORD key) const {
  return (key == VK_RETURN && WantReturns) || (key == VK_TAB && WantTabs) || TWidgetControl::WantsKey(key);
}

void TRichEdit::Type(const std::string& typed) {
  if (IsControlCharacter(typed)) {
    platform::vcl::TypeControlCharacter(
        *this, typed[0], WantReturns, WantTabs,
        [this] {
          if (!readOnly_) Editor(Widget())->textCursor().deletePreviousChar();
        },
        [this](const char* text) { Insert(text); });
    return;
  }
  Insert(AnsiString(typed));
}

void TRichEdit::Insert(const AnsiString& text) {
  if (readOnly_) {
    MessageBeep(0);
    return;
  }
  Editor(Widget())->insertPlainText(ToQt(text));
}

// Copies the characters from cpMin up to, not including, cpMax as GBK and returns the byte count
// without the closing NUL. A negative cpMax means the end of the text. The structure carries no
// buffer size: the caller must provide room for the converted bytes, two for a Chinese character,
// and the NUL.
LRESULT TRichEdit::TextRange(TEXTRANGEA* range) const {
  if (!range || !range->lpstrText) return 0;
  int length = document_->characterCount() - 1;
  int from = range->chrg.cpMin;
  int to = range->chrg.cpMax < 0 ? length : std::min<int>(range->chrg.cpMax, length);
  // Written before the range is checked, so an empty or invalid range yields an empty string.
  range->lpstrText[0] = '\0';
  if (from < 0 || from >= to) return 0;
  QTextCursor cursor(document_.get());
  cursor.setPosition(from);
  cursor.setPosition(to, QTextCursor::KeepAnchor);
  // Ends paragraphs with a single CR, so a break takes one byte for its one position: from "ab",
  // break, "cd", the range 1 to 4 gives "b\rc" and returns 3.
  std::string text = ProgramText(cursor.selectedText(), "\r").str();
  std::memcpy(range->lpstrText, text.c_str(), text.size() + 1);
  return static_cast<LRESULT>(text.size());
}

bool TRichEdit::HandleRichEditMessage(TMessage& message) {
  switch (message.Msg) {
    case EM_AUTOURLDETECT:
      links_->detect = message.WParam != 0;
      // Text already present is searched now, since switching detection on changes no content and
      // so doesn't run DocumentChanged.
      links_->ranges = links_->detect ? platform::vcl::FindLinks(document_->toPlainText().toStdU16String()) : std::vector<LinkRange>{};
      ShowLinks();
      message.Result = 0;
      return true;
    case EM_SETEVENTMASK:
      // The old mask is the result, so it must be read before it is overwritten.
      message.Result = static_cast<LRESULT>(links_->eventMask);
      links_->eventMask = static_cast<DWORD>(message.LParam);
      return true;
    case EM_GETEVENTMASK:
      message.Result = static_cast<LRESULT>(links_->eventMask);
      return true;
    case EM_GETTEXTRANGE:
      message.Result = TextRange(reinterpret_cast<TEXTRANGEA*>(message.LParam));
      return true;
    default:
      return false;
  }
}

// Tells the parent about a mouse message over a link. True means the parent answered WM_NOTIFY
// with nonzero, and DefaultHandler then drops the message.
bool TRichEdit::NotifyLink(const TMessage& message) {
  QWidget* w = Widget();
  if (!links_->detect || !w || !IsLinkMouseMessage(message.Msg)) return false;
  QTextEdit* edit = Editor(w);
  QPoint at(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
  // CharacterAt gives -1 away from text, which lies in no range, so link is null there.
  const LinkRange* link = links_->At(CharacterAt(edit, at));
  // Set before the event mask is tested, so the hand appears even if the parent didn't ask for
  // ENM_LINK.
  edit->viewport()->setCursor(link ? Qt::PointingHandCursor : Qt::IBeamCursor);
  HWND parent = GetParent(Handle());
  if (!link || !(links_->eventMask & ENM_LINK) || !parent) return false;
  ENLINK notice{};
  notice.nmhdr.hwndFrom = Handle();
  notice.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(Handle()));
  notice.nmhdr.code = EN_LINK;
  notice.msg = message.Msg;
  notice.wParam = message.WParam;
  notice.lParam = message.LParam;
  // The offsets are copied because link points into ranges, which the parent's handler may cause
  // to be rebuilt; link isn't used after the send. The parent can pass the same offsets to
  // EM_GETTEXTRANGE to read the address.
  notice.chrg = CHARRANGE{link->start, link->end};
  return SendMessageA(parent, WM_NOTIFY, notice.nmhdr.idFrom, reinterpret_cast<LPARAM>(&notice)) != 0;
}

void TRichEdit::DefaultHandler(TMessage& message) {
  if (HandleRichEditMessage(message)) return;
  if (NotifyLink(message)) {
    message.Result = 0;
    return;
  }
  TTypingControl::DefaultHandler(message);
}
