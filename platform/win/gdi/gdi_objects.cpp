// Pens, brushes, stock objects, system colours; selecting, querying and
// deleting drawing objects.
#include <algorithm>
#include <cstring>

#include "platform/win/gdi/gdi_object.h"
#include "platform/win/process/threads.h"

namespace gdi = platform::gdi;

namespace {

// The highest index plus one, used both as the table's size and as the bound for index checks.
constexpr int kSysColorCount = COLOR_GRADIENTINACTIVECAPTION + 1;

// Indexed directly by the COLOR_ constants, so the order must match their values. The unused entry
// at 25 has to stay, or COLOR_HOTLIGHT and the two after it would each read the wrong colour.
constexpr COLORREF kSysColors[kSysColorCount] = {
    RGB(212, 208, 200),  // COLOR_SCROLLBAR
    RGB(58, 110, 165),   // COLOR_BACKGROUND
    RGB(10, 36, 106),    // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(212, 208, 200),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(212, 208, 200),  // COLOR_ACTIVEBORDER
    RGB(212, 208, 200),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(10, 36, 106),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(236, 233, 216),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(212, 208, 200),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64),     // COLOR_3DDKSHADOW
    RGB(212, 208, 200),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(181, 181, 181),  // (unused index)
    RGB(0, 0, 128),      // COLOR_HOTLIGHT
    RGB(166, 202, 240),  // COLOR_GRADIENTACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_GRADIENTINACTIVECAPTION
};

// On, off, on, off... pixel runs of the styled 1-pixel pens.
constexpr int kDash[] = {18, 6};
constexpr int kDot[] = {3, 3};
// One cycle is 9 + 6 + 3 + 6 = 24 pixels, the same length as kDash and kDashDotDot.
constexpr int kDashDot[] = {9, 6, 3, 6};
constexpr int kDashDotDot[] = {9, 3, 3, 3, 3, 3};
// The same for 1-pixel geometric pens, whose runs are counted in pen widths.
constexpr int kGeometricDash[] = {3, 1};
constexpr int kGeometricDot[] = {1, 1};
constexpr int kGeometricDashDot[] = {3, 1, 1, 1};
constexpr int kGeometricDashDotDot[] = {3, 1, 1, 1, 1, 1};

// The range takes in PS_NULL, but not PS_USERSTYLE or PS_ALTERNATE, which lie above
// PS_INSIDEFRAME.
bool ValidPenStyle(int style) { return style >= PS_SOLID && style <= PS_INSIDEFRAME; }

}  // namespace

namespace platform::gdi {

// Any style but BS_HATCHED comes back as a plain colour, BS_NULL included, so a caller has to test
// for a null brush itself.
Paint BrushPaint(const Dc& dc, const Brush& brush) {
  Paint paint;
  paint.color = ToPixel(brush.color);
  if (brush.style == BS_HATCHED) {
    paint.hatch = brush.hatch;
    // Gaps between hatch lines follow the DC, not the brush: the same brush paints differently
    // after a change of background colour, background mode or brush origin.
    paint.background = ToPixel(dc.state.bkColor);
    paint.opaque = dc.state.bkMode == OPAQUE;
    paint.origin = dc.state.brushOrg;
  }
  return paint;
}

bool PenLine(const Dc& dc, LinePen* line, int* width) {
  const Pen& pen = *dc.state.pen;
  // Returns before writing to line or width, so neither may be relied on after false.
  if (pen.style == PS_NULL) return false;
  line->color = ToPixel(pen.color);
  line->background = ToPixel(dc.state.bkColor);
  line->opaque = dc.state.bkMode == OPAQUE;
  line->rop2 = dc.state.rop2;
  line->dashes = nullptr;
  line->dashCount = 0;
  *width = std::max(pen.width, 1);
  // Dash patterns apply to 1-pixel lines only; a wider pen is reported without dashes whatever its
  // style. A stored width of 0 has become 1 by now.
  if (*width > 1) return true;
  // The table pointer carries no length, so each dashCount must be kept equal to the number of
  // entries in both tables of its case.
  switch (pen.style) {
    case PS_DASH: line->dashes = pen.geometric ? kGeometricDash : kDash, line->dashCount = 2; break;
    case PS_DOT: line->dashes = pen.geometric ? kGeometricDot : kDot, line->dashCount = 2; break;
    case PS_DASHDOT: line->dashes = pen.geometric ? kGeometricDashDot : kDashDot, line->dashCount = 4; break;
    case PS_DASHDOTDOT:
      line->dashes = pen.geometric ? kGeometricDashDotDot : kDashDotDot, line->dashCount = 6;
      break;
    // PS_SOLID and PS_INSIDEFRAME end up here and stay undashed.
    default: break;
  }
  return true;
}

}  // namespace platform::gdi

HPEN CreatePen(int style, int width, COLORREF color) {
  if (!ValidPenStyle(style & PS_STYLE_MASK)) return nullptr;
  auto pen = std::make_shared<gdi::Pen>();
  pen->style = style & PS_STYLE_MASK;
  // Negative widths become 0. The 0 is kept as it is, so GetObjectA reports it, while PenLine
  // draws it 1 pixel wide.
  pen->width = std::max(width, 0);
  pen->color = color & gdi::kRgbMask;
  return gdi::Register(pen);
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) return nullptr;
  return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

// The two unnamed parameters, the custom dash lengths, are ignored; ValidPenStyle turns down the
// user style that would need them.
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD, const DWORD*) {
  int lineStyle = static_cast<int>(style & PS_STYLE_MASK);
  DWORD type = style & PS_TYPE_MASK;
  if (!brush || !ValidPenStyle(lineStyle) || (type != PS_COSMETIC && type != PS_GEOMETRIC)) return nullptr;
  // Only solid colours can be stroked. A null brush is accepted just for a null pen, which draws
  // nothing anyway.
  if (brush->lbStyle != BS_SOLID && !(brush->lbStyle == BS_NULL && lineStyle == PS_NULL)) return nullptr;
  if (type == PS_COSMETIC && width != 1) return nullptr;
  constexpr DWORD kWidest = 1u << 16;
  auto pen = std::make_shared<gdi::Pen>();
  pen->style = lineStyle;
  // Clamped to 65536 while still unsigned, since a huge DWORD cast straight to int could turn
  // negative.
  pen->width = static_cast<int>(std::min(width, kWidest));
  pen->color = brush->lbColor & gdi::kRgbMask;
  pen->geometric = type == PS_GEOMETRIC;
  pen->endCap = style & PS_ENDCAP_MASK;
  pen->join = style & PS_JOIN_MASK;
  return gdi::Register(pen);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto brush = std::make_shared<gdi::Brush>();
  brush->color = color & gdi::kRgbMask;
  return gdi::Register(brush);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  auto brush = std::make_shared<gdi::Brush>();
  brush->style = BS_HATCHED;
  brush->hatch = hatch;
  brush->color = color & gdi::kRgbMask;
  return gdi::Register(brush);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return nullptr;
  switch (brush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(brush->lbColor);
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    // Hands out the shared stock handle instead of registering a new brush.
    case BS_NULL: return GetStockObject(NULL_BRUSH);
    default: return nullptr;
  }
}

HGDIOBJ GetStockObject(int index) { return gdi::StockHandle(index); }

DWORD GetSysColor(int index) {
  // Zero is also the value of black, so a caller can't tell a bad index from a black entry such as
  // COLOR_WINDOWTEXT.
  if (index < 0 || index >= kSysColorCount) return 0;
  return kSysColors[index];
}

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= kSysColorCount) return nullptr;
  // The whole set is built on the first valid request, once even if several threads ask together,
  // and kept for the life of the process. Repeated calls thus return the same handle for an index.
  static HBRUSH* brushes = [] {
    auto* all = new HBRUSH[kSysColorCount];
    for (int i = 0; i < kSysColorCount; ++i) {
      auto brush = std::make_shared<gdi::Brush>();
      brush->color = kSysColors[i];
      // Marked as stock so that DeleteObject reports success but leaves the shared brush in place.
      brush->stock = true;
      all[i] = gdi::Register(brush);
    }
    return all;
  }();
  return brushes[index];
}

namespace {

// Replaces handle and object together, so that the two slots keep naming the same thing, and
// returns the old handle for the caller to select again later. The slot's reference to the old
// object is dropped, which frees it if its handle was already deleted and nothing else holds it.
template <class T>
HGDIOBJ Swap(HGDIOBJ& handleSlot, std::shared_ptr<T>& slot, HGDIOBJ handle,
             std::shared_ptr<T> object) {
  HGDIOBJ previous = handleSlot;
  handleSlot = handle;
  slot = std::move(object);
  return previous;
}

}  // namespace

// Returns the handle that was selected before, or null on failure; regions are the exception and
// return a region type.
HGDIOBJ SelectObject(HDC dcHandle, HGDIOBJ handle) {
  auto dc = gdi::LookupDc(dcHandle);
  auto object = gdi::Lookup(handle);
  if (!dc || !object) return nullptr;
  gdi::DcState& st = dc->state;
  switch (object->kind) {
    case gdi::Kind::Pen:
      return Swap(st.penHandle, st.pen, handle, std::static_pointer_cast<gdi::Pen>(object));
    case gdi::Kind::Brush:
      return Swap(st.brushHandle, st.brush, handle, std::static_pointer_cast<gdi::Brush>(object));
    case gdi::Kind::Font:
      return Swap(st.fontHandle, st.font, handle, std::static_pointer_cast<gdi::Font>(object));
    case gdi::Kind::Bitmap: {
      auto bitmap = std::static_pointer_cast<gdi::Bitmap>(object);
      // Only memory DCs draw on a bitmap; others have a surface of their own.
      if (!dc->memory) return nullptr;
      // Has to precede the next test: a bitmap already selected here has a selection count above
      // zero and would be refused.
      if (bitmap == st.bitmap) return handle;
      // A bitmap can be selected into one DC at a time; stock bitmaps are exempt and may be
      // shared.
      if (!bitmap->stock && bitmap->selections > 0) return nullptr;
      // The counts move before Swap, which overwrites st.bitmap and would lose track of the bitmap
      // being replaced. DeleteObject relies on them.
      --st.bitmap->selections;
      ++bitmap->selections;
      return Swap(st.bitmapHandle, st.bitmap, handle, std::move(bitmap));
    }
    case gdi::Kind::Region: {
      int type = SelectClipRgn(dcHandle, handle);
      // The result is a small number such as SIMPLEREGION dressed as a handle, so it must not be
      // selected back or deleted.
      return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(type));
    }
    case gdi::Kind::Dc: return nullptr;
  }
  return nullptr;
}

HGDIOBJ GetCurrentObject(HDC dcHandle, UINT type) {
  auto dc = gdi::LookupDc(dcHandle);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: return dc->state.penHandle;
    case OBJ_BRUSH: return dc->state.brushHandle;
    case OBJ_FONT: return dc->state.fontHandle;
    case OBJ_BITMAP: return dc->state.bitmapHandle;
    default: return nullptr;
  }
}

// Removes the handle from the table, not necessarily the object: a pen, brush or font still
// selected into a DC lives on through the DC's shared reference. A bitmap is refused while
// selected, and DCs are not deleted through here.
BOOL DeleteObject(HGDIOBJ handle) {
  auto object = gdi::Lookup(handle);
  if (!object || object->kind == gdi::Kind::Dc) return FALSE;
  if (object->stock) return TRUE;
  if (object->kind == gdi::Kind::Bitmap && std::static_pointer_cast<gdi::Bitmap>(object)->selections > 0)
    return FALSE;
  return gdi::Unregister(handle) ? TRUE : FALSE;
}

DWORD GetGuiResources(HANDLE process, DWORD flags) {
  if (process != GetCurrentProcess() || flags != GR_GDIOBJECTS) return 0;
  // Includes stock objects and DCs, so the count isn't zero even when the program has freed
  // everything it made.
  return static_cast<DWORD>(gdi::LiveObjectCount());
}

DWORD GetObjectType(HGDIOBJ handle) {
  auto object = gdi::Lookup(handle);
  if (!object) return 0;
  switch (object->kind) {
    case gdi::Kind::Pen: return OBJ_PEN;
    case gdi::Kind::Brush: return OBJ_BRUSH;
    case gdi::Kind::Font: return OBJ_FONT;
    case gdi::Kind::Bitmap: return OBJ_BITMAP;
    case gdi::Kind::Region: return OBJ_REGION;
    case gdi::Kind::Dc: return std::static_pointer_cast<gdi::Dc>(object)->memory ? OBJ_MEMDC : OBJ_DC;
  }
  return 0;
}

namespace {

// Follows the GetObject convention: a null buffer asks for the size needed, and a short buffer
// gets only the leading bytes, with the number copied as the result.
template <class T>
int CopyOut(const T& record, int size, LPVOID buffer) {
  if (!buffer) return static_cast<int>(sizeof(T));
  if (size <= 0) return 0;
  int bytes = std::min(size, static_cast<int>(sizeof(T)));
  std::memcpy(buffer, &record, static_cast<size_t>(bytes));
  return bytes;
}

}  // namespace

int GetObjectA(HGDIOBJ handle, int size, LPVOID buffer) {
  auto object = gdi::Lookup(handle);
  if (!object) return 0;
  switch (object->kind) {
    case gdi::Kind::Pen: {
      auto& pen = static_cast<const gdi::Pen&>(*object);
      return CopyOut(LOGPEN{static_cast<UINT>(pen.style), POINT{pen.width, 0}, pen.color}, size, buffer);
    }
    case gdi::Kind::Brush: {
      auto& brush = static_cast<const gdi::Brush&>(*object);
      // The hatch field has a meaning only for hatched brushes; others report 0 rather than the
      // default stored in Brush.
      ULONG_PTR hatch = brush.style == BS_HATCHED ? static_cast<ULONG_PTR>(brush.hatch) : 0;
      return CopyOut(LOGBRUSH{brush.style, brush.color, hatch}, size, buffer);
    }
    case gdi::Kind::Font: return CopyOut(static_cast<const gdi::Font&>(*object).log, size, buffer);
    case gdi::Kind::Bitmap: {
      auto& bitmap = static_cast<const gdi::Bitmap&>(*object);
      const gdi::Surface& s = bitmap.surface;
      BITMAP record{};
      record.bmWidth = s.width;
      record.bmHeight = s.height;
      record.bmPlanes = 1;
      record.bmBitsPixel = static_cast<WORD>(bitmap.bitsPixel);
      // A DIB section reports the real stride of its pixels. Other bitmaps report rows padded to
      // 16 bits for their nominal depth, whatever the surface uses: 3 pixels at 24 bits are 72
      // bits, rounded up to 5 words, or 10 bytes.
      record.bmWidthBytes = bitmap.dibSection ? static_cast<LONG>(s.stride)
                                              : ((s.width * bitmap.bitsPixel + 15) / 16) * 2;
      // The pointer leads into the bitmap's own storage and is valid only as long as the bitmap
      // lives.
      record.bmBits = bitmap.dibSection ? bitmap.storage.get() : nullptr;
      return CopyOut(record, size, buffer);
    }
    // Regions and DCs have no record to copy.
    default: return 0;
  }
}
