// Glyphs rendered once per font face and kept: text is drawn by copying each
// character's coverage mask and measured by summing its advance.
//
// A face is keyed by what changes its glyphs (families, pixel size, weight,
// italic, underline, strike-out, quality), so every HFONT with the same look
// shares one. A face whose glyphs cannot be placed one by one by their own
// advances (shaping joins or moves them, or its string widths are not the sum
// of its character widths) is found out when it is first used, by drawing
// sample texts both ways; it has no glyph face and keeps drawing whole
// strings through Qt.
//
// GUI thread only: nothing here is locked. Text drawn or measured on another
// thread takes the whole-string path (see OnGuiThread).
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <cstdint>
#include <list>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/win/gdi/glyph_switch.h"

namespace platform::gdi {

// One character's coverage (0 none .. 255 full), placed from the pen position
// on the cell's top edge.
struct Glyph {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int advance = 0;
  std::vector<uint8_t> coverage;  // width * height, row after row

  const uint8_t* Row(int y) const { return coverage.data() + static_cast<size_t>(y) * width; }
};

class GlyphFace {
 public:
  // Glyphs kept per face; the least recently drawn go first.
  static constexpr size_t kCapacity = kGlyphsPerFace;

  GlyphFace(const QFont& font, int ascent, int height);
  GlyphFace(const GlyphFace&) = delete;
  GlyphFace& operator=(const GlyphFace&) = delete;

  // True when every character of text is one this face places by its own
  // advance: no control, combining, right-to-left or surrogate code units.
  static bool Placeable(std::u16string_view text);

  int Advance(char16_t c);
  // The sum of the advances; text is Placeable.
  int Width(std::u16string_view text);
  const Glyph& Get(char16_t c);

  size_t GlyphCount() const { return glyphs_.size(); }
  const QFont& font() const { return font_; }

 private:
  Glyph Render(char16_t c) const;

  QFont font_;
  QFontMetrics metrics_;
  int ascent_;
  int height_;
  std::unique_ptr<int16_t[]> advances_;  // per BMP code unit, -1 until measured
  using Lru = std::list<char16_t>;
  struct Entry {
    Glyph glyph;
    Lru::iterator use;
  };
  std::unordered_map<char16_t, Entry> glyphs_;
  Lru uses_;  // most recent first
};

// The glyph face for font with the given text metrics, shared by every font
// of the same look; null when the face needs whole-string shaping.
std::shared_ptr<GlyphFace> GlyphFaceFor(const QFont& font, int ascent, int height);

// True on the thread that runs the GUI.
bool OnGuiThread();

// Text through Qt as a whole: the coverage of text drawn with its cell's
// top-left corner at device point `at`, over the device box.
QImage ShapedTextMask(const QFont& font, int ascent, QRect box, QPoint at, const QString& text);

// Text from glyphs: composes the glyphs of text (Placeable) with the cell's
// top-left corner at device point `at` in color, keeping within box and the
// target's clip, as the shaped mask composed through ComposeMask would.
struct Target;
void ComposeGlyphs(const Target& target, GlyphFace& face, QPoint at, std::u16string_view text, QRect box,
                   uint32_t color);

}  // namespace platform::gdi
