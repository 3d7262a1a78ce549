// Text output and measurement with the selected font.
#include <algorithm>
#include <cstring>

#include "platform/win/gdi/gdi_paint.h"
#include "platform/win/text/text.h"

namespace gdi = platform::gdi;

namespace platform::gdi {

QString FromGbk(const char* text, size_t length) {
  if (!text || length == 0) return QString();
  // One unit per byte is enough room, as GBK uses one or two bytes for a character that takes a
  // single UTF-16 unit. Four bytes holding two Chinese characters leave 2 units after the
  // truncation.
  QString units(static_cast<qsizetype>(length), Qt::Uninitialized);
  size_t used = platform::GbkToUtf16(std::string_view(text, length), reinterpret_cast<char16_t*>(units.data()));
  units.truncate(static_cast<qsizetype>(used));
  return units;
}

namespace {

// Partial coverage blends as ComposeMask does.
uint32_t Blend(uint32_t dest, uint32_t color, unsigned a) {
  uint32_t mixed = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    // Signed values, because the difference is negative where the colour is darker than the
    // destination.
    int d = (dest >> shift) & 0xFF, r = (color >> shift) & 0xFF;
    // Moves each channel towards the colour by a / 255, rounded: from 100 to 200 with a = 51 gives
    // 100 + 5227 / 255 = 120. The top byte stays 0, so ComposeRow has to add the alpha bits.
    mixed |= static_cast<uint32_t>(d + ((r - d) * static_cast<int>(a) + 127) / 255) << shift;
  }
  return mixed;
}

// The pixel size is a template argument, so the choice between 3 and 4 bytes is not made again for
// each pixel. x1 is excluded, and coverage is indexed by device x.
template <int Bytes>
void ComposeRow(const Surface& s, int y, int x0, int x1, const uint8_t* coverage, uint32_t color) {
  uint8_t* p = s.Row(y) + x0 * Bytes;
  for (int x = x0; x < x1; ++x, p += Bytes) {
    unsigned a = coverage[x];
    if (!a) continue;
    uint32_t pixel = color;
    // Full coverage writes the colour as it is, without reading the destination; Blend sees only
    // values from 1 to 254.
    if (a != 255) {
      uint32_t dest = Bytes == 4 ? *reinterpret_cast<const uint32_t*>(p) & kRgbMask : p[0] | (p[1] << 8) | (p[2] << 16);
      pixel = Blend(dest, color, a);
    }
    if constexpr (Bytes == 4) {
      *reinterpret_cast<uint32_t*>(p) = pixel | s.alpha;
    } else {
      p[0] = static_cast<uint8_t>(pixel);
      p[1] = static_cast<uint8_t>(pixel >> 8);
      p[2] = static_cast<uint8_t>(pixel >> 16);
    }
  }
}

}  // namespace

void ComposeGlyphs(const Target& target, GlyphFace& face, QPoint at, std::u16string_view text, QRect box,
                   uint32_t color) {
  const Surface& s = target.surface;
  QRect reach = box & target.clip.bounds;
  if (reach.isEmpty()) return;
  color &= kRgbMask;
  // With a single clip rectangle, the intersection with the clip's bounds has already done the
  // clipping.
  bool simple = target.clip.rects.size() == 1;
  int x = at.x();
  // Takes one glyph per UTF-16 unit with no shaping, so DrawTextRun asks Placeable first.
  for (char16_t c : text) {
    const Glyph& glyph = face.Get(c);
    QPoint origin(x + glyph.left, at.y() + glyph.top);
    // Advances before the visibility test, so glyphs that are clipped away still push the
    // following ones along.
    x += glyph.advance;
    QRect area = QRect(origin, QSize(glyph.width, glyph.height)) & reach;
    if (area.isEmpty()) continue;
    for (const QRect& r : target.clip.rects) {
      QRect part = simple ? area : area & r;
      if (part.isEmpty()) continue;
      for (int y = part.top(); y <= part.bottom(); ++y) {
        // The row pointer is shifted back by the glyph's left edge so that it can be indexed by
        // device x: with the origin at 100, x = 103 reads column 3.
        const uint8_t* coverage = glyph.Row(y - origin.y()) - origin.x();
        if (s.pixelBytes == 4) ComposeRow<4>(s, y, part.left(), part.right() + 1, coverage, color);
        else ComposeRow<3>(s, y, part.left(), part.right() + 1, coverage, color);
      }
    }
  }
}

int DrawTextRun(Dc& dc, QPoint at, const QString& text, const QRect* limit) {
  const Font::Face& face = dc.state.font->face();
  // The width is returned on every path, even when clipping leaves nothing to draw.
  int width = face.Width(text);
  Surface surface = dc.surface();
  // Declared out here because clip may point to it until the end of the function.
  Clip narrowed;
  const Clip* clip = &dc.clip();
  if (limit) {
    QRegion region;
    for (const QRect& r : clip->rects) region += r & *limit;
    narrowed = MakeClip(surface, &region);
    clip = &narrowed;
  }
  Target target{surface, *clip};
  if (clip->rects.empty()) return width;
  QRect cell(at, QSize(width, face.tm.tmHeight));
  // The cell is filled before the text and with R2_COPYPEN, whatever the DC's ROP2 mode is.
  if (dc.state.bkMode == OPAQUE) {
    Paint background;
    background.color = ToPixel(dc.state.bkColor);
    FillArea(target, cell, background, R2_COPYPEN);
  }
  if (text.isEmpty()) return width;
  // With a page the text is recorded instead of being painted as pixels. Its position is the
  // baseline, hence the added ascent, and an empty rectangle stands for no clipping.
  if (dc.page) {
    QRect bounds = clip->bounds;
    bool clipped = !clip->rects.empty() && (clip->rects.size() > 1 || bounds != surface.Rect() || limit);
    dc.page->texts.push_back({QPoint(at.x(), at.y() + face.tm.tmAscent), face.font, dc.state.textColor, text,
                              clipped ? bounds : QRect()});
    return width;
  }
  // Glyphs may reach a little outside their cell, italics further to the right.
  constexpr int kSlack = 2;
  // An italic face 16 pixels high gets 8 more on the right, 10 together with the slack.
  int lean = face.font.italic() ? face.tm.tmHeight / 2 : 0;
  QRect box = cell.adjusted(-kSlack, -kSlack, kSlack + lean, kSlack) & clip->bounds;
  std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
  // Text whose characters can be placed one by one uses the face's glyphs; the rest goes through a
  // mask of the whole shaped run.
  if (GlyphFace* glyphs = face.Glyphs(); glyphs && GlyphFace::Placeable(units)) {
    ComposeGlyphs(target, *glyphs, at, units, box, ToPixel(dc.state.textColor));
    return width;
  }
  QImage mask = ShapedTextMask(face.font, face.tm.tmAscent, box, at, text);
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
  // TA_CENTER contains the bit of TA_RIGHT, so it serves as the mask for the horizontal choice;
  // TA_BASELINE does the same for TA_BOTTOM below.
  switch (align & TA_CENTER) {
    case TA_RIGHT: left = x - width; break;
    case TA_CENTER: left = x - width / 2; break;
    default: break;
  }
  int top = y;
  switch (align & TA_BASELINE) {
    case TA_BOTTOM: top = y - face.tm.tmHeight; break;
    case TA_BASELINE: top = y - face.tm.tmAscent; break;
    default: break;
  }
  // Alignment is worked out in logical coordinates and mapped to the device only here.
  gdi::DrawTextRun(dc, dc.ToDevice(left, top), text, limit);
  if (updateCp) {
    // Right-aligned text at 100 with width 30 starts at 70, and the position moves to 70 as well,
    // ready for text further left. Centred text leaves it alone.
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
  // A null text is accepted with length 0 and draws as an empty string.
  if (!dc || length < 0 || (!text && length > 0)) return FALSE;
  AlignedText(*dc, x, y, gdi::FromGbk(text, static_cast<size_t>(length)), nullptr);
  return TRUE;
}

BOOL ExtTextOutA(HDC handle, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT*) {
  auto dc = gdi::LookupDc(handle);
  if (!dc || (!text && length > 0)) return FALSE;
  QRect limit;
  if (rect) limit = dc->ToDevice(*rect);
  // Done before the length check, so a call with no text still fills the rectangle.
  if ((options & ETO_OPAQUE) && rect) {
    gdi::Paint background;
    background.color = gdi::ToPixel(dc->state.bkColor);
    gdi::FillArea(gdi::Target{dc->surface(), dc->clip()}, limit, background, R2_COPYPEN);
  }
  if (length == 0) return TRUE;
  bool clipped = (options & ETO_CLIPPED) && rect;
  // Without ETO_CLIPPED or without a rectangle, only the DC's own clip applies.
  AlignedText(*dc, x, y, gdi::FromGbk(text, length), clipped ? &limit : nullptr);
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC handle, LPCSTR text, int length, LPSIZE size) {
  auto dc = gdi::LookupDc(handle);
  if (!dc || !size || length < 0 || (!text && length > 0)) return FALSE;
  const gdi::Font::Face& face = dc->state.font->face();
  constexpr size_t kShort = 256;
  // Short text is converted in a stack buffer, without building a QString. One unit per byte at
  // most means 256 units hold any text of up to 256 bytes.
  if (static_cast<size_t>(length) <= kShort) {
    char16_t units[kShort];
    size_t count = platform::GbkToUtf16(std::string_view(text, static_cast<size_t>(length)), units);
    size->cx = face.Width(std::u16string_view(units, count));
  } else {
    size->cx = face.Width(gdi::FromGbk(text, static_cast<size_t>(length)));
  }
  // The height comes from the font alone, so an empty text still has one.
  size->cy = face.tm.tmHeight;
  return TRUE;
}

BOOL GetTextMetricsA(HDC handle, LPTEXTMETRICA metrics) {
  auto dc = gdi::LookupDc(handle);
  if (!dc || !metrics) return FALSE;
  *metrics = dc->state.font->face().tm;
  return TRUE;
}

BOOL GetCharWidth32A(HDC handle, UINT first, UINT last, INT* widths) {
  auto dc = gdi::LookupDc(handle);
  // The caller's array must hold last - first + 1 widths.
  if (!dc || !widths || first > last || last > 0xFF) return FALSE;
  constexpr UINT kFirstLeadByte = 0x81;
  constexpr UINT kLastLeadByte = 0xFE;
  const gdi::Font::Face& face = dc->state.font->face();
  // A lead byte of a double-byte character stands for half of that character.
  int half = face.Width(QString(QChar(0x4E2D))) / 2;
  for (UINT c = first; c <= last; ++c) {
    char byte = static_cast<char>(c);
    // A lead byte on its own is not a character that could be measured, so it gets the half width.
    bool lead = c >= kFirstLeadByte && c <= kLastLeadByte;
    widths[c - first] = lead ? half : face.Width(gdi::FromGbk(&byte, 1));
  }
  return TRUE;
}

int GetTextFaceA(HDC handle, int size, LPSTR face) {
  auto dc = gdi::LookupDc(handle);
  if (!dc) return 0;
  const char* name = dc->state.font->log.lfFaceName;
  // The search stops at LF_FACESIZE, so it stays inside the array even if no NUL is found.
  int length = static_cast<int>(strnlen(name, LF_FACESIZE));
  // Without a buffer the answer is the size needed, including the NUL: 7 for "Tahoma".
  if (!face) return length + 1;
  if (size <= 0) return 0;
  // One byte is kept for the NUL: "Tahoma" with size 5 copies 4 bytes and returns 4, which leaves
  // the NUL out of the count.
  int copied = std::min(length, size - 1);
  std::memcpy(face, name, static_cast<size_t>(copied));
  face[copied] = '\0';
  return copied;
}
