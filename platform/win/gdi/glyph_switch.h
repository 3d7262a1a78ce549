// Text is drawn and measured from glyphs rendered once per font face (on by
// default); switching that off draws every text as a whole string through Qt,
// for tests and benchmarks to compare the two. GUI thread only.
#pragma once

#include <cstddef>

#include "platform/win/types.h"

namespace platform {

// Glyphs a face keeps at most; the least recently drawn go first.
constexpr size_t kGlyphsPerFace = 4096;

// True when text in font is drawn from glyphs (false for faces that need
// whole-string shaping); the number of glyphs its face keeps now.
bool DrawsFromGlyphs(HFONT font);
size_t GlyphsKept(HFONT font);
// True when text in font is drawn smoothed: asked for with ANTIALIASED_QUALITY
// or CLEARTYPE_QUALITY, or a Chinese face smaller than the bitmap sizes.
bool DrawsSmoothed(HFONT font);

void SetGlyphCacheEnabled(bool enabled);
bool GlyphCacheEnabled();

// Sets the switch for its lifetime, then puts it back.
class GlyphCacheScope {
 public:
  explicit GlyphCacheScope(bool enabled) : previous_(GlyphCacheEnabled()) { SetGlyphCacheEnabled(enabled); }
  ~GlyphCacheScope() { SetGlyphCacheEnabled(previous_); }
  GlyphCacheScope(const GlyphCacheScope&) = delete;
  GlyphCacheScope& operator=(const GlyphCacheScope&) = delete;

 private:
  bool previous_;
};

}  // namespace platform
