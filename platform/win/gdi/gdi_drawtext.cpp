// DrawTextA: lines, word wrapping, alignment in a rectangle, "&" prefixes
// and end ellipses.
#include <algorithm>
#include <cstring>

#include "platform/win/gdi/gdi_paint.h"

namespace gdi = platform::gdi;

namespace {

// Lays out GBK text in a rectangle and draws it line by line. The text is decoded, split into
// paragraphs, stripped of "&" prefixes, and then wrapped and shortened as the format asks, giving
// a list of lines that each carry the position of their underlined character. The lines are
// measured next, and a DT_CALCRECT call ends there with the rectangle adjusted. Otherwise each
// line is placed in logical coordinates, converted to device coordinates and drawn. A tab becomes
// this many spaces whatever column it stands in.
constexpr int kTabSpaces = 8;

// The index belongs to this exact text, so a step that cuts the text must shift or clear it.
struct Line {
  QString text;
  int underline = -1;  // index in text of the character a "&" marks
};

// Removes "&" prefixes: "&&" is "&", "&x" marks x.
Line StripPrefixes(const QString& text, bool mark) {
  Line line;
  line.text.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // "Save &As" becomes "Save As" with underline 5. With several marks the last one wins, and a
    // lone "&" at the very end is dropped.
    if (text[i] == u'&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != u'&' && mark) line.underline = static_cast<int>(line.text.size());
    } else if (text[i] == u'&') {
      continue;
    }
    line.text += text[i];
  }
  return line;
}

bool IsWide(QChar c) { return c.unicode() >= 0x2E80; }

// Where a line may end before index i of text: after a space, or next to a
// wide (CJK) character.
bool CanBreakBefore(const QString& text, qsizetype i) {
  // Refusing both ends guarantees that a break leaves text on each side.
  if (i <= 0 || i >= text.size()) return false;
  return text[i - 1] == u' ' || IsWide(text[i]) || IsWide(text[i - 1]);
}

// Splits one paragraph into lines no wider than width where breaks allow; a
// word wider than the line stays whole, as on Win32.
QStringList Wrap(const QString& paragraph, int width, const QFontMetrics& metrics) {
  QStringList lines;
  QString rest = paragraph;
  while (!rest.isEmpty()) {
    if (metrics.horizontalAdvance(rest) <= width) {
      lines << rest;
      break;
    }
    qsizetype lastBreak = -1;
    qsizetype i = 1;
    // Grows the prefix until it is too wide, remembering the last break that fitted. At 10 pixels
    // a character and width 50, "one two" records the break at 4 and stops at 6, giving "one" and
    // "two". The space before a break counts towards the width.
    for (; i <= rest.size(); ++i) {
      if (i < rest.size() && CanBreakBefore(rest, i) && metrics.horizontalAdvance(rest.left(i)) <= width) lastBreak = i;
      if (metrics.horizontalAdvance(rest.left(i)) > width) break;
    }
    qsizetype cut = lastBreak > 0 ? lastBreak : -1;
    if (cut < 0) {
      // No break fits: end the line at the first break after the long word.
      cut = i;
      while (cut < rest.size() && !CanBreakBefore(rest, cut)) ++cut;
    }
    QString head = rest.left(cut);
    while (head.endsWith(u' ')) head.chop(1);
    lines << head;
    // The cut is at least 1, so the rest shrinks each round and the loop ends.
    rest = rest.mid(cut);
    while (rest.startsWith(u' ')) rest.remove(0, 1);
  }
  // An empty paragraph still yields one line, so blank lines keep their height.
  if (lines.isEmpty()) lines << QString();
  return lines;
}

// Shortens text with "..." until it fits width.
QString Ellipsis(const QString& text, int width, const QFontMetrics& metrics) {
  if (metrics.horizontalAdvance(text) <= width) return text;
  const QString dots = QStringLiteral("...");
  QString head = text;
  while (!head.isEmpty() && metrics.horizontalAdvance(head + dots) > width) head.chop(1);
  // If even the dots are too wide, they are returned alone and overrun the width.
  return head + dots;
}

}  // namespace

int DrawTextA(HDC handle, LPCSTR text, int length, LPRECT rect, UINT format) {
  auto dc = gdi::LookupDc(handle);
  if (!dc || !rect || (!text && length != 0)) return 0;
  // The length counts bytes, not characters, and a negative one means the text ends at its NUL.
  size_t bytes = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
  QString all = gdi::FromGbk(text, bytes);
  if (format & DT_EXPANDTABS) all.replace(u'\t', QString(kTabSpaces, u' '));
  const gdi::Font::Face& face = dc->state.font->face();
  const QFontMetrics& metrics = face.metrics;
  int lineHeight = face.tm.tmHeight;
  int boxWidth = rect->right - rect->left;

  QStringList paragraphs;
  if (format & DT_SINGLELINE) {
    paragraphs << QString(all).replace(u'\r', u' ').replace(u'\n', u' ');
  } else {
    // CR LF pairs must go first, or each would count as two line ends.
    paragraphs = QString(all).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n').split(u'\n');
    // A final line end adds no line: "a\n" is one line, "a\n\n" is two.
    if (paragraphs.size() > 1 && paragraphs.back().isEmpty()) paragraphs.removeLast();
  }
  bool prefixes = !(format & DT_NOPREFIX);
  std::vector<Line> lines;
  for (const QString& paragraph : paragraphs) {
    // Prefixes go before wrapping so that a "&" takes up no width. DT_HIDEPREFIX still removes
    // them but marks nothing.
    Line stripped = prefixes ? StripPrefixes(paragraph, !(format & DT_HIDEPREFIX)) : Line{paragraph, -1};
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
      lines.push_back(stripped);
      continue;
    }
    qsizetype consumed = 0;
    for (const QString& piece : Wrap(stripped.text, boxWidth, metrics)) {
      // Searching from the end of the previous piece keeps repeated words apart. For "Save As"
      // split in two, "As" is found at 5, so underline 5 becomes 0.
      qsizetype at = stripped.text.indexOf(piece, consumed);
      Line line{piece, -1};
      if (stripped.underline >= 0 && at >= 0 && stripped.underline >= at && stripped.underline < at + piece.size())
        line.underline = static_cast<int>(stripped.underline - at);
      if (at >= 0) consumed = at + piece.size();
      lines.push_back(line);
    }
  }
  if (format & DT_END_ELLIPSIS) {
    for (Line& line : lines) {
      QString shortened = Ellipsis(line.text, boxWidth, metrics);
      // The last three characters are now the dots, so a mark at or past them has lost its
      // character.
      if (shortened != line.text && line.underline >= shortened.size() - 3) line.underline = -1;
      line.text = shortened;
    }
  }

  int widest = 0;
  for (const Line& line : lines) widest = std::max(widest, face.Width(line.text));
  int textHeight = lineHeight * static_cast<int>(lines.size());
  if (format & DT_CALCRECT) {
    // Wrapped text keeps the given width unless a word that could not be broken overruns it.
    if (!(format & DT_WORDBREAK) || widest > boxWidth) rect->right = rect->left + widest;
    rect->bottom = rect->top + textHeight;
    return textHeight;
  }

  int top = rect->top;
  if (format & DT_SINGLELINE) {
    // A 16-pixel line in a rectangle from 10 to 40 starts at 10 + (30 - 16) / 2 = 17.
    if (format & DT_VCENTER) top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (format & DT_BOTTOM) top = rect->bottom - lineHeight;
  }
  QRect limit = dc->ToDevice(*rect);
  const QRect* clip = (format & DT_NOCLIP) ? nullptr : &limit;
  for (const Line& line : lines) {
    int width = face.Width(line.text);
    int left = rect->left;
    if (format & DT_CENTER) left = rect->left + (boxWidth - width) / 2;
    else if (format & DT_RIGHT) left = rect->right - width;
    QPoint at = dc->ToDevice(left, top);
    gdi::DrawTextRun(*dc, at, line.text, clip);
    if (line.underline >= 0) {
      // The widths of the text before and through the marked character give the two ends of its
      // underline.
      int x0 = at.x() + metrics.horizontalAdvance(line.text.left(line.underline));
      int x1 = at.x() + metrics.horizontalAdvance(line.text.left(line.underline + 1));
      int y = at.y() + face.tm.tmAscent + 1;
      gdi::Paint ink;
      ink.color = gdi::ToPixel(dc->state.textColor);
      QRect underline = QRect(x0, y, x1 - x0, 1);
      if (clip) underline &= *clip;
      // R2_COPYPEN is passed outright, so the DC's own ROP2 mode does not affect the underline.
      gdi::FillArea(gdi::Target{dc->surface(), dc->clip()}, underline, ink, R2_COPYPEN);
    }
    top += lineHeight;
  }
  // A centred or bottom-aligned single line returns the distance from the rectangle's top to the
  // text's bottom: 33 - 10 = 23 in the example above, not 16.
  return (format & (DT_VCENTER | DT_BOTTOM)) && (format & DT_SINGLELINE) ? top - rect->top : textHeight;
}
