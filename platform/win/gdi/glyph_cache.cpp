/*
 * Keeps rendered characters and their advances per font look, so that text can be drawn and
 * measured without shaping it again. GlyphFaceFor hands out shared faces from a table; a new face
 * enters it only after its glyphs reproduce a set of sample texts pixel for pixel, and otherwise a
 * null entry is stored. A face fills itself on demand: Advance measures a character on first use,
 * and Get renders one, evicting the least recently used when full. The table has a lock, but the
 * faces it hands out do not.
 */
#include "platform/win/gdi/glyph_cache.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <map>
#include <mutex>

#include "platform/win/gdi/gdi_paint.h"
#include "platform/win/gdi/glyph_switch.h"

namespace platform {
namespace {
bool enabled = true;
}  // namespace
}  // namespace platform

namespace platform::gdi {

namespace {

// One slot for each value of char16_t, so Advance can index without a range check; at two bytes a
// slot this costs 128 KiB a face.
constexpr size_t kCodeUnits = 0x10000;

}  // namespace

GlyphFace::GlyphFace(const QFont& font, int ascent, int height)
    : font_(font), metrics_(font), ascent_(ascent), height_(height), advances_(new int16_t[kCodeUnits]) {
  // new[] leaves the array uninitialised, and Advance takes a negative slot to mean unmeasured.
  std::fill_n(advances_.get(), kCodeUnits, int16_t{-1});
}

bool GlyphFace::Placeable(std::u16string_view text) {
  for (char16_t c : text) {
    if (c >= 0x20 && c < 0x7F) continue;
    QChar ch(c);
    switch (ch.category()) {
      case QChar::Mark_NonSpacing:
      case QChar::Mark_SpacingCombining:
      case QChar::Mark_Enclosing:
      case QChar::Other_Control:
      case QChar::Other_Format:
      case QChar::Other_Surrogate:
      case QChar::Other_NotAssigned: return false;
      default: break;
    }
    // Hebrew and Arabic letters pass the category test above, so their direction has to refuse
    // them.
    switch (ch.direction()) {
      case QChar::DirR:
      case QChar::DirAL:
      case QChar::DirRLE:
      case QChar::DirRLO:
      case QChar::DirRLI: return false;
      default: break;
    }
  }
  return true;
}

int GlyphFace::Advance(char16_t c) {
  int16_t& advance = advances_[c];
  // The clamp keeps a stored advance from going negative, which would read as unmeasured, and from
  // overflowing int16_t.
  if (advance < 0) advance = static_cast<int16_t>(std::clamp(metrics_.horizontalAdvance(QString(QChar(c))), 0, 0x7FFF));
  return advance;
}

int GlyphFace::Width(std::u16string_view text) {
  int width = 0;
  for (char16_t c : text) width += Advance(c);
  return width;
}

const Glyph& GlyphFace::Get(char16_t c) {
  auto it = glyphs_.find(c);
  if (it != glyphs_.end()) {
    // Splicing relinks the node without invalidating iterators, so the use stored in each entry
    // stays right.
    if (it->second.use != uses_.begin()) uses_.splice(uses_.begin(), uses_, it->second.use);
    return it->second.glyph;
  }
  if (glyphs_.size() >= kCapacity) {
    // The key is read from the list's tail, so the map entry must go before pop_back. This ends
    // any reference Get returned earlier for that character.
    glyphs_.erase(uses_.back());
    uses_.pop_back();
  }
  uses_.push_front(c);
  Entry& entry = glyphs_[c];
  entry.glyph = Render(c);
  entry.use = uses_.begin();
  return entry.glyph;
}

Glyph GlyphFace::Render(char16_t c) const {
  Glyph glyph;
  glyph.advance = const_cast<GlyphFace*>(this)->Advance(c);
  // Room for whatever a glyph reaches beyond its cell; italics lean right.
  int pad = height_ + 2;
  int lean = font_.italic() ? height_ : 0;
  // With height 16, advance 8 and no italic, pad is 18 and the box starts at (-18, -18), 44 wide
  // and 52 high.
  QRect box(-pad, -pad, glyph.advance + 2 * pad + lean, height_ + 2 * pad);
  QImage mask = ShapedTextMask(font_, ascent_, box, QPoint(0, 0), QString(QChar(c)));
  if (mask.isNull()) return glyph;
  int x0 = mask.width(), x1 = -1, y0 = mask.height(), y1 = -1;
  for (int y = 0; y < mask.height(); ++y) {
    const uint8_t* row = mask.constScanLine(y);
    for (int x = 0; x < mask.width(); ++x) {
      if (!row[x]) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x);
      y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  // No inked pixel, as for a space: the glyph keeps its advance and an empty coverage.
  if (x1 < 0) return glyph;
  glyph.left = box.left() + x0;
  glyph.top = box.top() + y0;
  glyph.width = x1 - x0 + 1;
  glyph.height = y1 - y0 + 1;
  glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
  for (int y = 0; y < glyph.height; ++y)
    std::copy_n(mask.constScanLine(y0 + y) + x0, glyph.width, glyph.coverage.data() + static_cast<size_t>(y) * glyph.width);
  return glyph;
}

QImage ShapedTextMask(const QFont& font, int ascent, QRect box, QPoint at, const QString& text) {
  return RenderMask(box, [&](QPainter& p) {
    p.setFont(font);
    p.setPen(Qt::black);
    // drawText takes the baseline, so the ascent is added to the cell's top.
    p.drawText(QPoint(at.x(), at.y() + ascent), text);
  });
}

namespace {

// Texts that show whether a face's strings are its glyphs side by side:
// Latin pairs that kerning or ligatures would change, Chinese text with
// digits and signs as quote lists show it, characters of the GBK extension
// area, full-width punctuation, Greek, Cyrillic and box drawing.
constexpr const char16_t* kSamples[] = {
    u"AVAWATYaTo Wy fi fl ffi ff 1,234.56 -+%()[]{}|/\\@#&*_=<>?!~'\"`^$;:",
    u"沪铜0901 涨跌+1.5% 成交量 持仓量 上海期货交易所 最新31250",
    u"丂丄丅丆丏乗乛亐亖亗",
    u"ＡＢＣ１２３，。、；：？！（）【】《》“”‘’…—·",
    u"αβγΩ абвЖ ─│┌┐└┘├┤ ①②③ ㄅㄆ あア",
};

// True when the samples drawn from glyphs are pixel for pixel the samples
// drawn whole, and measure the same.
bool GlyphsMatchShaping(GlyphFace& face, int ascent, int height) {
  constexpr int kMargin = 4;
  QFontMetrics metrics(face.font());
  for (const char16_t* sample : kSamples) {
    std::u16string_view text(sample);
    QString whole = QString::fromUtf16(sample);
    if (!GlyphFace::Placeable(text)) return false;
    int width = face.Width(text);
    // Kerning that narrows a pair such as AV already shows here, before anything is drawn.
    if (metrics.horizontalAdvance(whole) != width) return false;
    int lean = face.font().italic() ? height : 0;
    QRect cell(kMargin, kMargin, width, height);
    QRect box = cell.adjusted(-kMargin, -kMargin, kMargin + lean, kMargin);
    QImage shaped(box.size(), QImage::Format_RGB32), composed(box.size(), QImage::Format_RGB32);
    shaped.fill(Qt::black);
    composed.fill(Qt::black);
    auto surface = [](QImage& image) {
      Surface s;
      s.bits = image.bits();
      s.width = image.width();
      s.height = image.height();
      s.stride = image.bytesPerLine();
      return s;
    };
    Surface shapedSurface = surface(shaped), composedSurface = surface(composed);
    Clip clip = MakeClip(shapedSurface, nullptr);
    Paint white;
    white.color = 0xFFFFFF;
    QImage mask = ShapedTextMask(face.font(), ascent, box, cell.topLeft(), whole);
    ComposeMask(Target{shapedSurface, clip}, mask, box.topLeft(), white, R2_COPYPEN);
    ComposeGlyphs(Target{composedSurface, clip}, face, cell.topLeft(), text, box, 0xFFFFFF);
    if (shaped != composed) return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<GlyphFace> GlyphFaceFor(const QFont& font, int ascent, int height) {
  // Bounds the faces a stream of distinct fonts can leave behind.
  constexpr size_t kFaces = 64;
  static std::mutex lock;
  static std::map<QString, std::shared_ptr<GlyphFace>> faces;
  QString key = font.families().join(u',') + u'|' + font.key() + u'|' + QString::number(ascent) + u'|' +
                QString::number(height) + u'|' + QString::number(font.styleStrategy());
  // Held while a face is built and tested, so two threads cannot build the same look at once.
  std::lock_guard<std::mutex> guard(lock);
  auto it = faces.find(key);
  if (it != faces.end()) return it->second;
  // The 65th look empties the whole table. Faces still held elsewhere live on through their
  // shared_ptr, but a later request for such a look builds another.
  if (faces.size() >= kFaces) faces.clear();
  auto face = std::make_shared<GlyphFace>(font, ascent, height);
  if (!GlyphsMatchShaping(*face, ascent, height)) face.reset();
  // A null face is stored too, so a look that failed the samples is not tested again while its
  // entry lasts.
  faces.emplace(key, face);
  return face;
}

bool OnGuiThread() {
  thread_local int state = 0;  // 1 on the GUI thread, 2 elsewhere
  if (state == 0) {
    QCoreApplication* app = QCoreApplication::instance();
    // Left undecided without an application, so that a later call on this thread asks again.
    if (!app) return false;
    state = app->thread() == QThread::currentThread() ? 1 : 2;
  }
  return state == 1;
}

}  // namespace platform::gdi

namespace platform {

void SetGlyphCacheEnabled(bool on) { enabled = on; }

bool DrawsFromGlyphs(HFONT handle) {
  auto font = gdi::LookupAs<gdi::Font>(handle);
  return font && font->face().glyphFace;
}

bool DrawsSmoothed(HFONT handle) {
  auto font = gdi::LookupAs<gdi::Font>(handle);
  return font && font->face().font.styleStrategy() & QFont::PreferAntialias;
}

size_t GlyphsKept(HFONT handle) {
  auto font = gdi::LookupAs<gdi::Font>(handle);
  return font && font->face().glyphFace ? font->face().glyphFace->GlyphCount() : 0;
}
bool GlyphCacheEnabled() { return enabled; }

}  // namespace platform
