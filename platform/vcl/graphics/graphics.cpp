/*
 * Resolves colours, builds points and rectangles, and implements the font, pen and brush. Setters
 * store a new value and then call Changed, which drops the cached GDI object and notifies
 * OnChange. The next Handle call goes through Object to the class's Make, which builds a new
 * object from the current fields. Several changes in a row therefore cost one GDI object, as long
 * as nobody asks for the handle in between.
 */
#include "platform/vcl/graphics/graphics.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int kPointsPerInch = 72;
// The face and size of text where a form sets none.
constexpr char kDefaultFontName[] = "宋体";
constexpr int kDefaultFontHeight = -12;

}  // namespace

// For a system colour the low byte is the index: kSystemColorFlag | 15 becomes GetSysColor(15).
// Otherwise the top byte is cut off, so clNone, 0x1FFFFFFF, comes out as white, 0xFFFFFF.
COLORREF ColorToRGB(TColor color) {
  if (color & kSystemColorFlag) return GetSysColor(color & 0xFF);
  return static_cast<COLORREF>(color) & 0xFFFFFF;
}

TPoint Point(int x, int y) { return TPoint{x, y}; }
TRect Rect(int left, int top, int right, int bottom) { return TRect{left, top, right, bottom}; }
// Takes a size where Rect takes edges: Bounds(10, 20, 30, 40) ends at right 40 and bottom 60.
TRect Bounds(int left, int top, int width, int height) { return TRect{left, top, left + width, top + height}; }

TGraphicsObject::~TGraphicsObject() {
  if (object_) DeleteObject(object_);
}

// Call it after the fields are updated. The object is cleared before OnChange runs, so a handler
// that asks for the handle gets one made from the new values.
void TGraphicsObject::Changed() {
  if (object_) DeleteObject(object_);
  object_ = nullptr;
  if (OnChange) OnChange(this);
}

// A failed Make leaves object_ null, so the next call tries again. The handle belongs to this
// object and must not be kept across a change.
HGDIOBJ TGraphicsObject::Object() {
  if (!object_) object_ = Make();
  return object_;
}

TFont::TFont() : name_(kDefaultFontName), height_(kDefaultFontHeight) {}

// Copies the fields directly so that users get one notification instead of one per property.
// PixelsPerInch is not copied: the pixel height carries over, and Size() is worked out at this
// font's own resolution.
void TFont::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TFont*>(source);
  if (!other || other == this) return;
  name_ = other->name_;
  height_ = other->height_;
  style_ = other->style_;
  color_ = other->color_;
  charset_ = other->charset_;
  Changed();
}

void TFont::SetName(const AnsiString& name) {
  if (name == name_) return;
  name_ = name;
  Changed();
}

void TFont::SetHeight(int height) {
  if (height == height_) return;
  height_ = height;
  Changed();
}

// The default height of -12 at 96 dots an inch gives 12 * 72 / 96 = 9 points. A positive height
// yields a negative size.
int TFont::Size() const {
  return static_cast<int>(std::lround(-static_cast<double>(height_) * kPointsPerInch / PixelsPerInch));
}

// Stores a negative height, rounded to whole pixels: 10 points at 96 dots is 13.33, so -13, which
// Size() reads back as 9.75, rounded to 10. PixelsPerInch has to be set beforehand, as changing it
// later does not alter the height.
void TFont::SetSize(int points) {
  SetHeight(-static_cast<int>(std::lround(static_cast<double>(points) * PixelsPerInch / kPointsPerInch)));
}

void TFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  // The colour is not part of the GDI font: only the users hear of it.
  if (OnChange) OnChange(this);
}

void TFont::SetCharset(BYTE charset) {
  if (charset == charset_) return;
  charset_ = charset;
  Changed();
}

HGDIOBJ TFont::Make() const {
  return CreateFontA(height_, 0, 0, 0, (style_ & fsBold) ? FW_BOLD : FW_NORMAL, (style_ & fsItalic) ? 1 : 0,
                     (style_ & fsUnderline) ? 1 : 0, (style_ & fsStrikeOut) ? 1 : 0, charset_, OUT_DEFAULT_PRECIS, 0,
                     DEFAULT_QUALITY, 0, name_.c_str());
}

// Indexed by the enumerator's value, so the table must keep the order of TPenMode: pmCopy is 4 and
// finds R2_COPYPEN. There is no range check; mode must be one of the enumerators.
int PenModeToRop2(TPenMode mode) {
  static constexpr int kRop2[] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,
                                  R2_COPYPEN,     R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT,
                                  R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,    R2_NOTMERGEPEN,
                                  R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};
  return kRop2[mode];
}

void TPen::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TPen*>(source);
  if (!other || other == this) return;
  color_ = other->color_;
  width_ = other->width_;
  style_ = other->style_;
  mode_ = other->mode_;
  Changed();
}

void TPen::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TPen::SetWidth(int width) {
  // Negative widths are ignored. Zero is accepted, and CreatePen takes it as a pen one pixel wide
  // at any scale.
  if (width == width_ || width < 0) return;
  width_ = width;
  Changed();
}

void TPen::SetStyle(TPenStyle style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

// The mode is no argument of CreatePen; it reaches the DC through PenModeToRop2 when the canvas
// prepares its pen.
void TPen::SetMode(TPenMode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  Changed();
}

HGDIOBJ TPen::Make() const {
  // Must stay in the order of TPenStyle. GDI draws the dashed and dotted styles only at widths up
  // to 1; wider pens come out solid.
  static constexpr int kStyles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
  return CreatePen(kStyles[style_], width_, ColorToRGB(color_));
}

void TBrush::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TBrush*>(source);
  if (!other || other == this) return;
  color_ = other->color_;
  style_ = other->style_;
  Changed();
}

void TBrush::SetColor(TColor color) {
  // A clear brush goes on even with an unchanged colour, because choosing a colour also makes it
  // solid again.
  if (color == color_ && style_ != bsClear) return;
  color_ = color;
  if (style_ == bsClear) style_ = bsSolid;
  Changed();
}

// The colour is kept while the brush is clear, so going back to bsSolid here restores it.
void TBrush::SetStyle(TBrushStyle style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

HGDIOBJ TBrush::Make() const {
  switch (style_) {
    case bsSolid: return CreateSolidBrush(ColorToRGB(color_));
    // A stock object is not owned by the brush, but passing it to DeleteObject later, as Changed
    // does, is harmless.
    case bsClear: return GetStockObject(NULL_BRUSH);
    // The hatch styles follow the order of the HS_ constants: bsVertical is 3, and 3 - 2 + 0 = 1
    // is HS_VERTICAL. A new style has to keep that alignment or get its own case.
    default: return CreateHatchBrush(style_ - bsHorizontal + HS_HORIZONTAL, ColorToRGB(color_));
  }
}
