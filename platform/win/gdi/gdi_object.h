// Drawing objects and device contexts behind GDI handles, internal to
// platform/. Handles are keys into one table guarded by a lock; a DC holds
// shared references to what is selected into it, so deleting a handle never
// leaves a DC pointing at freed memory.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QRegion>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/win/gdi/gdi.h"
#include "platform/win/gdi/gdi_raster.h"
#include "platform/win/gdi/glyph_cache.h"

namespace platform::gdi {

enum class Kind { Pen, Brush, Font, Bitmap, Region, Dc };

class Object {
 public:
  explicit Object(Kind kind) : kind(kind) {}
  virtual ~Object() = default;
  const Kind kind;
  bool stock = false;
};

struct Pen : Object {
  static constexpr Kind kKind = Kind::Pen;
  Pen() : Object(kKind) {}
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
  bool geometric = false;
  DWORD endCap = PS_ENDCAP_ROUND;
  DWORD join = PS_JOIN_ROUND;
};

struct Brush : Object {
  static constexpr Kind kKind = Kind::Brush;
  Brush() : Object(kKind) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = HS_HORIZONTAL;
};

struct Font : Object {
  static constexpr Kind kKind = Kind::Font;
  Font() : Object(kKind) {}
  LOGFONTA log{};
  // Built on first use (fonts need the GUI application) and then read-only.
  struct Face {
    explicit Face(const QFont& f) : font(f), metrics(f) {}
    QFont font;
    QFontMetrics metrics;
    TEXTMETRICA tm{};
    // Null when the face is drawn and measured as whole strings.
    std::shared_ptr<GlyphFace> glyphFace;
    // The glyph face where it may be used here and now (see glyph_cache.h).
    GlyphFace* Glyphs() const {
      return glyphFace && GlyphCacheEnabled() && OnGuiThread() ? glyphFace.get() : nullptr;
    }
    // The advance width of text: the sum of its glyphs' advances, or, for
    // faces without glyphs, remembered: the same texts are measured on every
    // repaint, and measuring takes microseconds.
    int Width(const QString& text) const;
    int Width(std::u16string_view text) const;

   private:
    mutable std::mutex widthLock_;
    mutable QHash<QString, int> widths_;
  };
  const Face& face();

 private:
  std::once_flag built_;
  std::unique_ptr<Face> face_;
};

struct Bitmap : Object {
  static constexpr Kind kKind = Kind::Bitmap;
  Bitmap() : Object(kKind) {}
  ~Bitmap() override;
  // Pixel memory of `bytes`, zeroed when asked, counted in LiveBitmapBytes;
  // false when there is not enough memory.
  bool Allocate(size_t bytes, bool zeroed);
  Surface surface;
  std::unique_ptr<uint8_t[]> storage;
  bool dibSection = false;
  int bitsPixel = 32;  // reported by GetObject
  std::atomic<int> selections{0};

 private:
  size_t bytes_ = 0;
};

// The pixel memory of every bitmap still alive (selected into a DC or not).
size_t LiveBitmapBytes();

struct Region : Object {
  static constexpr Kind kKind = Kind::Region;
  Region() : Object(kKind) {}
  QRegion region;
};

struct DcState {
  HGDIOBJ penHandle = nullptr, brushHandle = nullptr, fontHandle = nullptr, bitmapHandle = nullptr;
  std::shared_ptr<Pen> pen;
  std::shared_ptr<Brush> brush;
  std::shared_ptr<Font> font;
  std::shared_ptr<Bitmap> bitmap;  // memory DCs only
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  UINT textAlign = TA_LEFT | TA_TOP;
  int rop2 = R2_COPYPEN;
  int polyFillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  QPoint position;  // logical
  QPoint viewportOrg;
  QPoint windowOrg;
  QPoint brushOrg;
  bool hasClip = false;
  QRegion clip;  // device coordinates; the DC's own clipping, on top of the window system's
};

// The device behind a DC of a printed page. Drawing lands on the page's
// raster, except text, which is kept as text (in device coordinates) so that
// it stays text in the printed document.
struct PageDevice {
  int dotsPerInch = 0;
  QSize pixels;
  QSizeF millimetres;
  struct Text {
    QPoint baseline;  // the left end of the text's baseline
    QFont font;
    COLORREF color = 0;
    QString text;
    QRect clip;  // empty: none
  };
  std::vector<Text> texts;
};

struct Dc : Object {
  static constexpr Kind kKind = Kind::Dc;
  Dc() : Object(kKind) {}
  DcState state;
  std::vector<DcState> saved;
  QImage* image = nullptr;  // image DCs
  // Makes *image before the surface is first used (see CreateImageDC).
  mutable std::function<void()> makeImage;
  std::shared_ptr<PageDevice> page;  // DCs of printed pages
  bool memory = false;
  bool hasBaseClip = false;
  QRegion baseClip;

  Surface surface() const;
  // The effective clip, cached until the state or the surface changes.
  const Clip& clip();
  void ClipChanged() { clipValid_ = false; }
  QPoint Offset() const { return state.viewportOrg - state.windowOrg; }
  QPoint ToDevice(int x, int y) const { return QPoint(x, y) + Offset(); }
  QRect ToDevice(const RECT& r) const {
    return QRect(QPoint(r.left, r.top) + Offset(), QPoint(r.right - 1, r.bottom - 1) + Offset());
  }

 private:
  bool clipValid_ = false;
  uint8_t* clipBits_ = nullptr;
  QSize clipSize_;
  Clip clip_;
};

// The handle table.
HGDIOBJ Register(std::shared_ptr<Object> object);
std::shared_ptr<Object> Lookup(HGDIOBJ handle);
template <class T>
std::shared_ptr<T> LookupAs(HGDIOBJ handle) {
  std::shared_ptr<Object> object = Lookup(handle);
  if (!object || object->kind != T::kKind) return nullptr;
  return std::static_pointer_cast<T>(object);
}
inline std::shared_ptr<Dc> LookupDc(HDC dc) { return LookupAs<Dc>(reinterpret_cast<HGDIOBJ>(dc)); }
bool Unregister(HGDIOBJ handle);
// Every live drawing object and DC, stock objects included.
size_t LiveObjectCount();

// Stock objects (GetStockObject indices) and the 1 x 1 bitmap of new memory DCs.
HGDIOBJ StockHandle(int index);
HGDIOBJ DefaultBitmapHandle();
// A new DC in the default state; registers it and returns its handle.
HDC NewDc(std::shared_ptr<Dc> dc);

// The selected pen, brush and font as the raster layer takes them.
Paint BrushPaint(const Dc& dc, const Brush& brush);
// False for a null pen. Wider pens report their width.
bool PenLine(const Dc& dc, LinePen* line, int* width);

// A bitmap of width x height in the 32-bit top-down layout, contents black.
std::shared_ptr<Bitmap> NewBitmap(int width, int height);

}  // namespace platform::gdi
