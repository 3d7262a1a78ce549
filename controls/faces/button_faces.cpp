/*
 * Paints a push button in layers, each covering part of the one before: background, sunken edge,
 * outline, gradient face, caption, corner pixels. DrawButtonFace sets this order and picks the
 * face routine, while Painter holds the device context and size that the routines share. A
 * disabled button takes a shorter path with a flat fill and no sunken edge.
 */
#include "controls/faces/button_faces.h"

#include <algorithm>

#include "controls/faces/xp_palette.h"

namespace {

// RGB leaves the high byte zero, so no real colour equals this mark; Corners skips such an entry
// and the face's own pixel stays.
constexpr COLORREF kNone = CLR_INVALID;

// A pixel given from the left or the right edge and the top or the bottom edge.
struct Corner {
  // From the left or top the offset counts from 0, but from the right or bottom it is subtracted
  // from the size, so there 1 is the last pixel: x = 3 from the right of a 75-pixel button is
  // column 72.
  int x;
  bool fromRight;
  int y;
  bool fromBottom;
  // Corners uses the ButtonFace value as the index, so this order has to match the enum.
  COLORREF colour[5];  // normal, default, hot, pressed, disabled
};

// Round the outline's corners; set after the caption.
constexpr Corner kCorners[] = {
    {2, false, 1, false, {RGB(121, 149, 167), RGB(121, 149, 167), RGB(121, 149, 167), RGB(121, 149, 167), RGB(216, 213, 199)}},
    {1, false, 2, false, {RGB(121, 149, 167), RGB(121, 149, 167), RGB(121, 149, 167), RGB(121, 149, 167), RGB(216, 213, 199)}},
    {2, false, 2, false, {RGB(85, 125, 162), RGB(39, 77, 133), RGB(141, 158, 161), RGB(70, 109, 142), RGB(216, 214, 202)}},
    {3, false, 2, false, {RGB(192, 207, 221), kNone, kNone, RGB(157, 168, 172), RGB(234, 233, 222)}},
    {2, false, 3, false, {RGB(191, 206, 220), kNone, kNone, RGB(160, 171, 177), RGB(234, 233, 222)}},
    {3, true, 1, false, {RGB(102, 135, 159), RGB(102, 135, 159), RGB(102, 135, 159), RGB(102, 135, 159), RGB(216, 213, 199)}},
    {2, true, 2, false, {RGB(122, 149, 168), RGB(122, 149, 168), RGB(122, 149, 168), RGB(122, 149, 168), RGB(216, 213, 199)}},
    {3, true, 2, false, {RGB(85, 125, 162), RGB(39, 77, 133), RGB(141, 158, 161), RGB(73, 112, 146), RGB(216, 214, 202)}},
    {4, true, 2, false, {RGB(213, 223, 232), kNone, kNone, RGB(177, 183, 183), RGB(234, 233, 222)}},
    {3, true, 3, false, {RGB(191, 206, 219), kNone, kNone, RGB(169, 181, 189), RGB(234, 233, 222)}},
    {2, false, 2, true, {RGB(125, 152, 170), RGB(125, 152, 170), RGB(125, 152, 170), RGB(125, 152, 170), RGB(216, 213, 199)}},
    {1, false, 3, true, {RGB(101, 134, 159), RGB(101, 134, 159), RGB(101, 134, 159), RGB(101, 134, 159), RGB(216, 213, 199)}},
    {2, false, 3, true, {RGB(74, 113, 147), RGB(39, 77, 133), RGB(132, 134, 113), RGB(77, 117, 152), RGB(216, 214, 202)}},
    {3, false, 3, true, {RGB(163, 174, 180), kNone, kNone, RGB(178, 193, 203), RGB(234, 233, 222)}},
    {2, false, 4, true, {RGB(191, 199, 202), kNone, kNone, RGB(188, 197, 199), RGB(234, 233, 222)}},
    {3, true, 2, true, {RGB(108, 140, 163), RGB(108, 140, 163), RGB(108, 140, 163), RGB(108, 140, 163), RGB(216, 213, 199)}},
    {2, true, 3, true, {RGB(106, 139, 162), RGB(106, 139, 162), RGB(106, 139, 162), RGB(106, 139, 162), RGB(216, 213, 199)}},
    {3, true, 3, true, {RGB(72, 110, 144), RGB(39, 77, 133), RGB(131, 132, 111), RGB(79, 119, 155), RGB(216, 214, 202)}},
    {4, true, 3, true, {RGB(177, 183, 182), kNone, kNone, RGB(202, 211, 218), RGB(234, 233, 222)}},
    {3, true, 4, true, {RGB(182, 189, 189), kNone, kNone, RGB(196, 206, 210), RGB(234, 233, 222)}},
};

// The ring, top highlight and bottom edge of the default and hot faces.
struct RingColours {
  COLORREF topHighlight;
  COLORREF bottomEdge;
  int base[3];  // ring row r of n: base - step * r / n
  int step[3];
};
// The whole step has been taken off at the last ring row: this ring runs from (188, 212, 246) to
// (137, 173, 228).
constexpr RingColours kDefaultRing{RGB(206, 231, 255), RGB(105, 130, 238), {188, 212, 246}, {51, 39, 18}};
constexpr RingColours kHotRing{RGB(255, 240, 207), RGB(229, 151, 0), {253, 216, 137}, {5, 38, 89}};

class Painter {
 public:
  Painter(HDC dc, int width, int height) : dc_(dc), w_(width), h_(height) {}

  // Both ends are included, and a span whose end lies before its start draws nothing, which is
  // what happens on very narrow buttons.
  void Row(int y, int x0, int x1, COLORREF c) {
    for (int x = x0; x <= x1; ++x) SetPixel(dc_, x, y, c);
  }
  void Column(int x, int y0, int y1, COLORREF c) {
    for (int y = y0; y <= y1; ++y) SetPixel(dc_, x, y, c);
  }
  void Pixel(int x, int y, COLORREF c) { SetPixel(dc_, x, y, c); }

  // The four spans of the button outline.
  void Outline(COLORREF c) {
    // The spans stop three pixels short of each corner; Corners fills in the rounding there.
    Row(1, 3, w_ - 4, c);
    Row(h_ - 2, 3, w_ - 4, c);
    Column(1, 3, h_ - 4, c);
    Column(w_ - 2, 3, h_ - 4, c);
  }

  void Corners(ButtonFace face) {
    int column = static_cast<int>(face);
    for (const Corner& corner : kCorners) {
      COLORREF c = corner.colour[column];
      if (c == kNone) continue;
      Pixel(corner.fromRight ? w_ - corner.x : corner.x, corner.fromBottom ? h_ - corner.y : corner.y, c);
    }
  }

  HDC dc() const { return dc_; }
  int w() const { return w_; }
  int h() const { return h_; }

 private:
  HDC dc_;
  int w_, h_;
};

// a - step * i / n for each channel; n > 0.
COLORREF Shade(int r, int g, int b, int stepR, int stepG, int stepB, int i, int n) {
  // Multiplying before dividing keeps small steps alive in integer arithmetic: with a step of 21
  // and n = 15, row 1 is already 1 darker, where 21 / 15 * i would reach only 15 at the end.
  return RGB(r - stepR * i / n, g - stepG * i / n, b - stepB * i / n);
}

void NormalFace(Painter& p) {
  int w = p.w(), h = p.h();
  p.Row(h - 3, 4, w - 5, RGB(214, 208, 197));
  p.Row(h - 4, 3, w - 4, RGB(226, 223, 214));
  p.Row(h - 5, 2, w - 5, RGB(236, 235, 230));
  // The body fills rows 2 to h - 6, just above the three fixed rows drawn first. Its first two
  // rows start further right, at 4 and 3, to follow the rounded corner. The columns w - 4 and w -
  // 3 get darker ramps of their own, which shade the right side.
  if (int n = h - 8; n > 0) {
    for (int j = 0; j <= n; ++j) p.Row(j + 2, j == 0 ? 4 : j == 1 ? 3 : 2, w - 5, Shade(255, 255, 255, 15, 15, 21, j, n));
    for (int i = 0; i <= n; ++i) p.Pixel(w - 4, i + 3, Shade(254, 254, 253, 21, 23, 29, i, n));
  }
  if (int n = h - 9; n > 0)
    for (int j = 0; j <= n; ++j) p.Pixel(w - 3, j + 4, Shade(246, 244, 242, 19, 18, 26, j, n));
}

void RingFace(Painter& p, const RingColours& ring) {
  int w = p.w(), h = p.h();
  p.Row(2, 3, w - 4, ring.topHighlight);
  p.Row(h - 3, 3, w - 4, ring.bottomEdge);
  p.Row(h - 5, 3, w - 4, RGB(236, 235, 230));
  if (int n = h - 7; n > 0) {
    for (int r = 0; r <= n; ++r) {
      COLORREF c = Shade(ring.base[0], ring.base[1], ring.base[2], ring.step[0], ring.step[1], ring.step[2], r, n);
      // Only the first and last ring rows span the face; those between colour two pixels at each
      // side. They also overwrite the ends of row h - 5, so that row has to be drawn before the
      // ring.
      if (r == 0 || r == n) {
        p.Row(r + 3, 2, w - 3, c);
      } else {
        p.Row(r + 3, 2, 3, c);
        p.Row(r + 3, w - 4, w - 3, c);
      }
    }
  }
  // The centre gradient covers rows 4 to h - 6 inside the ring and needs a height of at least 11
  // to appear.
  if (int n = h - 10; n > 0)
    for (int i = 0; i <= n; ++i) p.Row(i + 4, 4, w - 5, Shade(252, 252, 251, 12, 12, 17, i, n));
}

void PressedFace(Painter& p) {
  int w = p.w(), h = p.h();
  p.Row(h - 3, 3, w - 4, RGB(242, 241, 238));
  p.Row(h - 4, 3, w - 4, RGB(234, 233, 227));
  p.Row(2, 4, w - 5, RGB(209, 204, 193));
  if (h - 8 >= 0) p.Row(3, 3, w - 4, RGB(220, 216, 207));
  // The body takes rows 4 to h - 5, and n is one less than their number so that the last row gets
  // the full step: at height 23 there are 15 rows and n = 14.
  if (int n = h - 9; n > 0) {
    for (int k = 1; k <= h - 8; ++k) p.Row(k + 3, 3, w - 4, Shade(229, 228, 221, 5, 4, 6, k - 1, n));
    for (int i = 0; i <= n; ++i) {
      p.Pixel(2, i + 4, Shade(218, 216, 207, 4, 4, 6, i, n));
      p.Pixel(w - 3, i + 4, Shade(230, 230, 225, 4, 4, 7, i, n));
    }
  }
}

}  // namespace

RECT ButtonCaptionRect(int width, int height) { return RECT{4, 4, width - 4, height - 4}; }

void DrawButtonFace(HDC dc, int width, int height, HBRUSH background, ButtonFace face,
                    const std::function<void(HDC)>& caption) {
  RECT all{0, 0, width, height};
  FillRect(dc, &all, background);
  Painter p(dc, width, height);
  if (face == ButtonFace::kDisabled) {
    // FillRect leaves out the right and bottom edges, so this reaches column width - 2, where the
    // outline runs; the outline therefore has to come after the fill.
    RECT inside{2, 2, width - 1, height - 1};
    HBRUSH fill = CreateSolidBrush(RGB(245, 244, 234));
    FillRect(dc, &inside, fill);
    DeleteObject(fill);
    p.Outline(RGB(201, 199, 186));
    if (caption) caption(dc);
    p.Corners(face);
    return;
  }
  // Reading the pixel back gives a plain colour to shade from, whatever kind of brush was passed.
  COLORREF bg = GetPixel(dc, 0, 0);
  int r = GetRValue(bg), g = GetGValue(bg), b = GetBValue(bg);
  // The limits keep each channel within a byte, since RGB would wrap a negative value round to a
  // bright one. A background of (236, 233, 216) gives dark (224, 219, 201) and light (250, 249,
  // 245).
  COLORREF dark = RGB(std::max(r - 12, 0), std::max(g - 14, 0), std::max(b - 15, 0));
  COLORREF light = RGB(std::min(r + 14, 254), std::min(g + 16, 254), std::min(b + 29, 254));
  p.Row(0, 1, width - 3, dark);
  p.Column(0, 1, height - 3, dark);
  p.Row(height - 1, 2, width - 2, light);
  p.Column(width - 1, 2, height - 2, light);
  p.Outline(xp::kButtonOutline);
  switch (face) {
    case ButtonFace::kNormal: NormalFace(p); break;
    case ButtonFace::kDefault: RingFace(p, kDefaultRing); break;
    case ButtonFace::kHot: RingFace(p, kHotRing); break;
    // Only kPressed gets here, as kDisabled has already returned.
    default: PressedFace(p); break;
  }
  if (caption) caption(dc);
  p.Corners(face);
  // These two diagonal pixels are not in the corner table; they join the dark and light edges
  // round the outline's corners.
  p.Pixel(1, 1, dark);
  p.Pixel(width - 2, height - 2, light);
}
