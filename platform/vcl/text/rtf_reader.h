// Reading rich text (RTF) into a text document: the plain subset that rich
// edits load (text in GBK bytes, \'hh and \u escapes, paragraphs, tabs and
// line breaks, bold, italic, underline, strike-out, font faces and sizes,
// colours, paragraph alignment). Pictures, objects, tables and every other
// destination are skipped.
#pragma once

#include <string>

class QTextDocument;

namespace platform::vcl {

// Empties the document, like QTextDocument::clear, but tells listeners only
// once it is done: clear() itself signals a change while it holds the
// document's cursors aside, and a cursor that a listener makes or drops then
// is lost or left dangling.
void ClearDocument(QTextDocument* document);

// True when bytes start as rich text does ("{\rtf").
bool LooksLikeRtf(const std::string& bytes);

// Replaces the document's content with the RTF in bytes. False, with the
// document left alone, when the bytes are not well-formed RTF: unbalanced
// groups, a bad escape, nesting deeper than 256 groups.
bool ReadRtf(const std::string& bytes, QTextDocument* document);

}  // namespace platform::vcl
