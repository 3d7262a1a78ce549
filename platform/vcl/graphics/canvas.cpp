/*
 * Turns drawing calls into GDI calls on a device context that is fetched only when first needed.
 * Handle asks CreateHandle for a DC while none is set, and Prepare selects the tools a call needs
 * into it. Calls that use no pen, brush or font take Handle directly. Without a DC, drawing is
 * skipped and queries return zeros or clNone.
 */
#include "platform/vcl/graphics/canvas.h"

#include <vector>

#include "platform/vcl/graphics/graphic.h"

namespace {

// Null points or a count of zero or less give an empty list, on which the callers return before
// touching the DC.
std::vector<POINT> ToPoints(const TPoint* points, int count) {
  std::vector<POINT> out;
  if (!points || count <= 0) return out;
  out.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) out.push_back(POINT{points[i].x, points[i].y});
  return out;
}

}  // namespace

TCanvas::TCanvas() { brush_.SetColor(clWhite); }

TCanvas::~TCanvas() = default;

// When CreateHandle sets nothing the result is null, and the next call asks again.
HDC TCanvas::Handle() {
  if (!dc_) CreateHandle();
  return dc_;
}

// Only stores the handle: the previous DC is not released here. Setting null makes the next Handle
// call ask CreateHandle again.
void TCanvas::SetHandle(HDC dc) { dc_ = dc; }

// Selects just the tools named by the flags and returns the DC, or null when there is none.
// Colours are resolved here, so a system colour used for text follows the current system setting.
HDC TCanvas::Prepare(bool pen, bool brush, bool font) {
  HDC dc = Handle();
  if (!dc) return nullptr;
  if (pen) {
    SelectObject(dc, pen_.Handle());
    // The mode belongs to the DC, not to the GDI pen, so it has to be set next to the pen.
    SetROP2(dc, PenModeToRop2(pen_.Mode()));
  }
  if (brush) {
    SelectObject(dc, brush_.Handle());
    SetBkColor(dc, ColorToRGB(brush_.Color()));
    // A solid brush makes the background opaque, so the gaps of a dashed line and the cells of
    // text take the brush colour; a clear brush leaves what was there.
    SetBkMode(dc, brush_.Style() == bsSolid ? OPAQUE : TRANSPARENT);
  }
  if (font) {
    SelectObject(dc, font_.Handle());
    SetTextColor(dc, ColorToRGB(font_.Color()));
  }
  return dc;
}

void TCanvas::MoveTo(int x, int y) {
  if (HDC dc = Handle()) MoveToEx(dc, x, y, nullptr);
}

void TCanvas::LineTo(int x, int y) {
  // The brush is prepared although a line has no inside, because its colour and style decide how
  // the gaps of a dashed pen look.
  if (HDC dc = Prepare(true, true, false)) ::LineTo(dc, x, y);
}

TPoint TCanvas::PenPos() {
  POINT p{0, 0};
  if (HDC dc = Handle()) GetCurrentPositionEx(dc, &p);
  return TPoint{p.x, p.y};
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  // GDI leaves out the right and bottom edges: with a one-pixel pen, (0, 0, 10, 10) covers pixels
  // 0 to 9.
  if (HDC dc = Prepare(true, true, false)) ::Rectangle(dc, left, top, right, bottom);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
  if (HDC dc = Prepare(true, true, false)) ::Ellipse(dc, left, top, right, bottom);
}

void TCanvas::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
  if (HDC dc = Prepare(true, true, false)) ::RoundRect(dc, left, top, right, bottom, cornerWidth, cornerHeight);
}

void TCanvas::Polygon(const TPoint* points, int count) {
  std::vector<POINT> p = ToPoints(points, count);
  if (p.empty()) return;
  if (HDC dc = Prepare(true, true, false)) ::Polygon(dc, p.data(), static_cast<int>(p.size()));
}

void TCanvas::Polyline(const TPoint* points, int count) {
  std::vector<POINT> p = ToPoints(points, count);
  if (p.empty()) return;
  if (HDC dc = Prepare(true, true, false)) ::Polyline(dc, p.data(), static_cast<int>(p.size()));
}

void TCanvas::FillRect(const TRect& r) {
  RECT rect = r.ToRECT();
  if (HDC dc = Prepare(false, true, false)) ::FillRect(dc, &rect, brush_.Handle());
}

void TCanvas::FrameRect(const TRect& r) {
  RECT rect = r.ToRECT();
  // The border is one unit wide and painted with the brush; the pen's width plays no part.
  if (HDC dc = Prepare(false, true, false)) ::FrameRect(dc, &rect, brush_.Handle());
}

void TCanvas::TextOut(int x, int y, const AnsiString& text) {
  if (HDC dc = Prepare(false, true, true)) ::TextOutA(dc, x, y, text.c_str(), text.Length());
}

void TCanvas::TextRect(const TRect& r, int x, int y, const AnsiString& text) {
  HDC dc = Prepare(false, true, true);
  if (!dc) return;
  RECT rect = r.ToRECT();
  // ETO_OPAQUE fills the whole rectangle with the background colour Prepare took from the brush,
  // not just the cells behind the text.
  UINT options = ETO_CLIPPED | (brush_.Style() == bsClear ? 0 : ETO_OPAQUE);
  ExtTextOutA(dc, x, y, options, &rect, text.c_str(), static_cast<UINT>(text.Length()), nullptr);
}

// Needs only the font, since measuring paints nothing. The size is 0x0 when no DC can be had.
SIZE TCanvas::TextExtent(const AnsiString& text) {
  SIZE size{0, 0};
  if (HDC dc = Prepare(false, false, true)) GetTextExtentPoint32A(dc, text.c_str(), text.Length(), &size);
  return size;
}

// Draws at the graphic's own size; the graphic then paints itself through this canvas's Handle.
void TCanvas::Draw(int x, int y, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  graphic->Draw(this, Bounds(x, y, graphic->Width(), graphic->Height()));
}

void TCanvas::StretchDraw(const TRect& r, TGraphic* graphic) {
  if (graphic && !graphic->Empty()) graphic->Draw(this, r);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect) {
  if (!source) return;
  HDC dc = Handle();
  HDC from = source->Handle();
  if (!dc || !from) return;
  // Negative widths or heights mirror the picture, as StretchBlt does when the signs of source and
  // target differ.
  StretchBlt(dc, dest.Left, dest.Top, dest.Width(), dest.Height(), from, sourceRect.Left, sourceRect.Top,
             sourceRect.Width(), sourceRect.Height(), CopyMode);
}

TColor TCanvas::Pixels(int x, int y) {
  HDC dc = Handle();
  if (!dc) return clNone;
  COLORREF c = GetPixel(dc, x, y);
  // GetPixel fails for points outside the clip region; clNone keeps that apart from real colours,
  // which fit in 24 bits.
  return c == CLR_INVALID ? clNone : static_cast<TColor>(c);
}

void TCanvas::SetPixels(int x, int y, TColor color) {
  if (HDC dc = Handle()) SetPixelV(dc, x, y, ColorToRGB(color));
}

TRect TCanvas::ClipRect() {
  RECT r{0, 0, 0, 0};
  if (HDC dc = Handle()) GetClipBox(dc, &r);
  return TRect{r.left, r.top, r.right, r.bottom};
}
