// Text output and measurement with the selected font.
#include <algorithm>
#include <cstring>

#include "platform/win/gdi_paint.h"
#include "platform/win/text.h"

namespace gdi = platform::gdi;

namespace platform::gdi {

// Length counts bytes, so a double-byte character uses two of them. The early return lets callers
// pass null with length 0, before a string_view is built on the pointer.
QString FromGbk(const char* text, size_t length) {
  if (!text || length == 0) return QString();
  return QString::fromStdU16String(platform::GbkToUtf16(std::string_view(text, length)));
}

// Takes the top left of the text cell in device coordinates. The return value is the full text
// width, even when the clip leaves nothing to paint.
int DrawTextRun(Dc& dc, QPoint at, const QString& text, const QRect* limit) {
  const Font::Face& face = dc.state.font->face();
  int width = face.Width(text);
  Surface surface = dc.surface();
  Clip narrowed;
  const Clip* clip = &dc.clip();
  if (limit) {
    QRegion region;
    // Cutting the clip one rectangle at a time keeps its shape. narrowed lives at function level
    // because clip and target go on referring to it.
    for (const QRect& r : clip->rects) region += r & *limit;
    narrowed = MakeClip(surface, &region);
    clip = &narrowed;
  }
  Target target{surface, *clip};
  if (clip->rects.empty()) return width;
  QRect cell(at, QSize(width, face.tm.tmHeight));
  // The background covers the whole cell and must come before the glyphs, or it would paint over
  // them.
  if (dc.state.bkMode == OPAQUE) {
    Paint background;
    background.color = ToPixel(dc.state.bkColor);
    FillArea(target, cell, background, R2_COPYPEN);
  }
  if (text.isEmpty()) return width;
  // With a page, the text is stored as a string at its baseline instead of being turned into
  // pixels. An empty QRect records that no clip applies, as when the clip is one rectangle equal
  // to the surface and no limit was given.
  if (dc.page) {
    QRect bounds = clip->bounds;
    bool clipped = !clip->rects.empty() && (clip->rects.size() > 1 || bounds != surface.Rect() || limit);
    dc.page->texts.push_back({QPoint(at.x(), at.y() + face.tm.tmAscent), face.font, dc.state.textColor, text,
                              clipped ? bounds : QRect()});
    return width;
  }
  // Glyphs may reach a little outside their cell, italics further to the right.
  constexpr int kSlack = 2;
  // An italic face with tmHeight 20 gets a lean of 10, so its box reaches 2 pixels past the cell
  // on the left and 12 on the right.
  int lean = face.font.italic() ? face.tm.tmHeight / 2 : 0;
  QRect box = cell.adjusted(-kSlack, -kSlack, kSlack + lean, kSlack) & clip->bounds;
  QImage mask = RenderMask(box, [&](QPainter& p) {
    p.setFont(face.font);
    p.setPen(Qt::black);
    p.drawText(QPoint(at.x(), at.y() + face.tm.tmAscent), text);
  });
  if (mask.isNull()) return width;
  Paint ink;
  ink.color = ToPixel(dc.state.textColor);
  ComposeMask(target, mask, box.topLeft(), ink, R2_COPYPEN);
  return width;
}

}  // namespace platform::gdi

namespace {

// Draws at logical (x, y) placed by the text alignment; moves the current
// position when TA_UPDATECP is set.
void AlignedText(gdi::Dc& dc, int x, int y, const QString& text, const QRect* limit) {
  const gdi::Font::Face& face = dc.state.font->face();
  UINT align = dc.state.textAlign;
  bool updateCp = (align & TA_UPDATECP) != 0;
  // With TA_UPDATECP the caller's x and y are ignored in favour of the current position.
  if (updateCp) {
    x = dc.state.position.x();
    y = dc.state.position.y();
  }
  int width = face.Width(text);
  int left = x;
  // TA_CENTER contains the TA_RIGHT bit, so it serves as the mask for the horizontal choice. With
  // x 100 and width 40, left becomes 60 for TA_RIGHT and 80 for TA_CENTER.
  switch (align & TA_CENTER) {
    case TA_RIGHT: left = x - width; break;
    case TA_CENTER: left = x - width / 2; break;
    default: break;
  }
  int top = y;
  // TA_BASELINE likewise masks the vertical choice. With y 50, height 16 and ascent 13, top is 34
  // for TA_BOTTOM and 37 for TA_BASELINE.
  switch (align & TA_BASELINE) {
    case TA_BOTTOM: top = y - face.tm.tmHeight; break;
    case TA_BASELINE: top = y - face.tm.tmAscent; break;
    default: break;
  }
  gdi::DrawTextRun(dc, dc.ToDevice(left, top), text, limit);
  // The position moves in logical units, away from the side the text was anchored on: from 100
  // with width 40 to 140 for left and 60 for right. Centred text leaves it alone.
  if (updateCp) {
    switch (align & TA_CENTER) {
      case TA_LEFT: dc.state.position.rx() += width; break;
      case TA_RIGHT: dc.state.position.rx() -= width; break;
      default: break;
    }
  }
}

}  // namespace

BOOL TextOutA(HDC handle, int x, int y, LPCSTR text, int length) {
  auto dc = gdi::LookupDc(handle);
  if (!dc || length < 0 || (!text && length > 0)) return FALSE;
  AlignedText(*dc, x, y, gdi::FromGbk(text, static_cast<size_t>(length)), nullptr);
  return TRUE;
}

BOOL ExtTextOutA(HDC handle, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT*) {
  auto dc = gdi::LookupDc(handle);
  if (!dc || (!text && length > 0)) return FALSE;
  QRect limit;
  if (rect) limit = dc->ToDevice(*rect);
  // This fill comes before the length check, so a call with ETO_OPAQUE and no text still paints
  // the rectangle.
  if ((options & ETO_OPAQUE) && rect) {
    gdi::Paint background;
    background.color = gdi::ToPixel(dc->state.bkColor);
    gdi::FillArea(gdi::Target{dc->surface(), dc->clip()}, limit, background, R2_COPYPEN);
  }
  if (length == 0) return TRUE;
  bool clipped = (options & ETO_CLIPPED) && rect;
  AlignedText(*dc, x, y, gdi::FromGbk(text, length), clipped ? &limit : nullptr);
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC handle, LPCSTR text, int length, LPSIZE size) {
  auto dc = gdi::LookupDc(handle);
  if (!dc || !size || length < 0 || (!text && length > 0)) return FALSE;
  const gdi::Font::Face& face = dc->state.font->face();
  size->cx = face.Width(gdi::FromGbk(text, static_cast<size_t>(length)));
  size->cy = face.tm.tmHeight;
  return TRUE;
}

BOOL GetTextMetricsA(HDC handle, LPTEXTMETRICA metrics) {
  auto dc = gdi::LookupDc(handle);
  if (!dc || !metrics) return FALSE;
  *metrics = dc->state.font->face().tm;
  return TRUE;
}

// The caller's array needs last - first + 1 entries. Capping last at 0xFF keeps each code within
// one byte.
BOOL GetCharWidth32A(HDC handle, UINT first, UINT last, INT* widths) {
  auto dc = gdi::LookupDc(handle);
  if (!dc || !widths || first > last || last > 0xFF) return FALSE;
  constexpr UINT kFirstLeadByte = 0x81;
  constexpr UINT kLastLeadByte = 0xFE;
  const gdi::Font::Face& face = dc->state.font->face();
  // A lead byte of a double-byte character stands for half of that character.
  int half = face.Width(QString(QChar(0x4E2D))) / 2;
  for (UINT c = first; c <= last; ++c) {
    char byte = static_cast<char>(c);
    bool lead = c >= kFirstLeadByte && c <= kLastLeadByte;
    widths[c - first] = lead ? half : face.Width(gdi::FromGbk(&byte, 1));
  }
  return TRUE;
}

// A null buffer asks for the size needed, terminator included; otherwise the result leaves the
// terminator out. A six-letter name gives 7 for null, and with size 4 it is cut to three letters
// and returns 3.
int GetTextFaceA(HDC handle, int size, LPSTR face) {
  auto dc = gdi::LookupDc(handle);
  if (!dc) return 0;
  const char* name = dc->state.font->log.lfFaceName;
  int length = static_cast<int>(strnlen(name, LF_FACESIZE));
  if (!face) return length + 1;
  if (size <= 0) return 0;
  int copied = std::min(length, size - 1);
  std::memcpy(face, name, static_cast<size_t>(copied));
  face[copied] = '\0';
  return copied;
}
