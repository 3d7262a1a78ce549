/*
 * Shows the blocks of a text document as a list of strings and edits them in place. Each edit goes
 * through a short-lived cursor that touches one paragraph and one break next to it. The list keeps
 * no copy of the text, so Count and Get read the document afresh on each call.
 */
#include "platform/vcl/text/rich_edit_lines.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/vcl/core/qt_bridge.h"
#include "platform/vcl/text/rtf_reader.h"

using platform::vcl::FromQt;
using platform::vcl::ToQt;

namespace {

// The cursor over block's text, without its paragraph break.
QTextCursor SelectBlockText(const QTextBlock& block) {
  QTextCursor cursor(block);
  // A block's length counts its break: "abc" at position 10 has length 4, so the selection runs
  // from 10 to 13.
  cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
  return cursor;
}

}  // namespace

// Even an empty document has one block, so blockCount alone would report 1.
int TRichEdit::RichLines::Count() const { return document_->isEmpty() ? 0 : document_->blockCount(); }

AnsiString TRichEdit::RichLines::Get(int index) const {
  CheckIndex(index, Count());
  return FromQt(document_->findBlockByNumber(index).text());
}

void TRichEdit::RichLines::Put(int index, const AnsiString& s) {
  CheckIndex(index, Count());
  SelectBlockText(document_->findBlockByNumber(index)).insertText(ToQt(s));
}

void TRichEdit::RichLines::Insert(int index, const AnsiString& s) {
  int count = Count();
  CheckIndex(index, count + 1);
  QTextCursor cursor(document_);
  if (count == 0) {
    cursor.insertText(ToQt(s));
  } else if (index == count) {
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
    cursor.insertText(ToQt(s));
  } else {
    cursor.setPosition(document_->findBlockByNumber(index).position());
    // The new text joins the front of the old paragraph until insertBlock splits them.
    cursor.insertText(ToQt(s));
    cursor.insertBlock();
  }
}

void TRichEdit::RichLines::Delete(int index) {
  int count = Count();
  CheckIndex(index, count);
  if (count == 1) {
    Clear();
    return;
  }
  QTextBlock block = document_->findBlockByNumber(index);
  QTextCursor cursor(document_);
  if (index + 1 < count) {
    cursor.setPosition(block.position());
    cursor.setPosition(block.next().position(), QTextCursor::KeepAnchor);
  } else {
    // The last paragraph goes with the break before it.
    cursor.setPosition(block.position() - 1);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  }
  cursor.removeSelectedText();
}

void TRichEdit::RichLines::Clear() { platform::vcl::ClearDocument(document_); }
