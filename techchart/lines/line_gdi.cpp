// The figures' pens and fonts, made once and kept. A chart draws up to 128
// figures at every composition; a pen or font made per segment or per figure
// costs more than what it draws, and a new font lays out and measures its
// texts again from nothing.
#include <cstring>

#include "techchart/lines/line_figures.h"

namespace {

// The least recently used object goes when a new one needs its place.
template <class Key, class Handle, int N>
class Kept {
 public:
  template <class Make>
  Handle Get(const Key& key, Make make) {
    ++clock_;
    Entry* oldest = &entries_[0];
    for (Entry& e : entries_) {
      if (e.handle && e.key == key) {
        e.used = clock_;
        return e.handle;
      }
      if (!e.handle || (oldest->handle && e.used < oldest->used)) oldest = &e;
    }
    if (oldest->handle) DeleteObject(oldest->handle);
    oldest->key = key;
    oldest->handle = make();
    oldest->used = clock_;
    return oldest->handle;
  }

 private:
  struct Entry {
    Key key{};
    Handle handle = nullptr;
    unsigned long used = 0;
  };
  Entry entries_[N];
  unsigned long clock_ = 0;
};

struct PenKey {
  int style;
  COLORREF colour;
  bool operator==(const PenKey&) const = default;
};

struct FontKey {
  int height;
  DWORD style;
  char face[kLineFaceSize];
  bool operator==(const FontKey& o) const {
    return height == o.height && style == o.style && std::strncmp(face, o.face, sizeof face) == 0;
  }
};

Kept<PenKey, HPEN, 16>& Pens() {
  static Kept<PenKey, HPEN, 16> pens;
  return pens;
}

Kept<FontKey, HFONT, 16>& Fonts() {
  static Kept<FontKey, HFONT, 16> fonts;
  return fonts;
}

}  // namespace

HPEN LinePen(int style, COLORREF colour) {
  return Pens().Get(PenKey{style, colour}, [&] { return CreatePen(style, 1, colour); });
}

HFONT LineTextFont(int height, DWORD style, const char* face) {
  FontKey key{height, style, {}};
  std::strncpy(key.face, face ? face : "", sizeof key.face - 1);
  return Fonts().Get(key, [&] {
    return CreateFontA(height, 0, 0, 0, (style & 1) ? FW_BOLD : FW_NORMAL, (style & 2) != 0, (style & 4) != 0,
                       (style & 8) != 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       FF_SWISS, key.face);
  });
}

HFONT LabelFont() {
  static const HFONT font = CreateFontA(13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "Tahoma");
  return font;
}
