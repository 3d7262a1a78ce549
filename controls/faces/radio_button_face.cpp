/*
 * Paints the radio button's disc and dot pixel by pixel from fixed tables. DrawRadioDisc walks the
 * opaque spans of a 13 x 13 grid and asks DiscCell for each colour: a table entry of the current
 * state if there is one, otherwise a step of the BoxRamp gradient. DrawRadioDot copies one of two
 * 5 x 5 tables. The dot has to be drawn after the disc, whose opaque cells would cover it.
 */
#include "controls/faces/radio_button_face.h"

namespace {

// The disc's opaque cells, row by row: first and last column.
struct Span {
  int first, last;
};
// A {1, 0} row is empty, because first lies past last and the drawing loop does not run. Rows 0
// and 12 thus leave the circle's top and bottom vertices untouched.
constexpr Span kDiscRows[13] = {{1, 0}, {5, 7}, {3, 9}, {2, 10}, {2, 10}, {1, 11}, {1, 11},
                                {1, 11}, {2, 10}, {2, 10}, {3, 9}, {5, 7}, {1, 0}};

struct Cell {
  int x, y;
  COLORREF colour;
};

// Cells mirrored across the main diagonal share a colour, (5, 1) with (1, 5) for instance, here
// and in kPressedRim; change both of a pair to keep the shading symmetric.
constexpr Cell kNormalRim[] = {
    {5, 1, RGB(167, 183, 193)},  {6, 1, RGB(218, 220, 218)},  {7, 1, RGB(171, 186, 198)},
    {3, 2, RGB(166, 181, 191)},  {9, 2, RGB(178, 193, 205)},  {2, 3, RGB(166, 181, 191)},
    {10, 3, RGB(181, 196, 208)}, {1, 5, RGB(167, 183, 193)},  {11, 5, RGB(185, 200, 213)},
    {1, 6, RGB(218, 220, 218)},  {11, 6, RGB(242, 244, 245)}, {1, 7, RGB(171, 186, 198)},
    {11, 7, RGB(188, 203, 216)}, {2, 9, RGB(178, 193, 205)},  {10, 9, RGB(188, 204, 217)},
    {3, 10, RGB(181, 196, 208)}, {9, 10, RGB(188, 204, 217)}, {5, 11, RGB(185, 200, 213)},
    {6, 11, RGB(242, 244, 245)}, {7, 11, RGB(188, 203, 216)},
};

constexpr Cell kPressedRim[] = {
    {5, 1, RGB(138, 153, 160)},  {6, 1, RGB(182, 183, 175)},  {7, 1, RGB(145, 160, 166)},
    {3, 2, RGB(135, 151, 158)},  {9, 2, RGB(157, 172, 177)},  {2, 3, RGB(135, 151, 158)},
    {10, 3, RGB(164, 178, 182)}, {1, 5, RGB(138, 153, 160)},  {11, 5, RGB(171, 186, 189)},
    {1, 6, RGB(182, 183, 175)},  {11, 6, RGB(226, 226, 214)}, {1, 7, RGB(145, 160, 166)},
    {11, 7, RGB(176, 190, 193)}, {2, 9, RGB(157, 172, 177)},  {10, 9, RGB(178, 192, 194)},
    {3, 10, RGB(164, 178, 182)}, {9, 10, RGB(178, 192, 194)}, {5, 11, RGB(171, 186, 189)},
    {6, 11, RGB(226, 226, 214)}, {7, 11, RGB(176, 190, 193)},
};

// The hot disc's cells between rim, orange band and centre.
constexpr Cell kHotBlend[] = {
    {5, 1, RGB(188, 182, 148)},  {6, 1, RGB(244, 212, 140)},  {7, 1, RGB(188, 175, 131)},
    {3, 2, RGB(188, 185, 159)},  {9, 2, RGB(186, 168, 113)},  {2, 3, RGB(188, 185, 159)},
    {4, 3, RGB(251, 220, 152)},  {5, 3, RGB(247, 227, 179)},  {6, 3, RGB(242, 237, 215)},
    {7, 3, RGB(246, 224, 172)},  {8, 3, RGB(250, 209, 123)},  {10, 3, RGB(186, 163, 101)},
    {3, 4, RGB(251, 220, 152)},  {4, 4, RGB(242, 238, 218)},  {8, 4, RGB(242, 237, 216)},
    {9, 4, RGB(249, 203, 109)},  {1, 5, RGB(188, 182, 148)},  {3, 5, RGB(247, 227, 179)},
    {9, 5, RGB(245, 217, 156)},  {11, 5, RGB(185, 158, 88)},  {1, 6, RGB(244, 212, 140)},
    {3, 6, RGB(242, 237, 215)},  {9, 6, RGB(242, 235, 212)},  {11, 6, RGB(240, 183, 69)},
    {1, 7, RGB(188, 175, 131)},  {3, 7, RGB(246, 224, 172)},  {9, 7, RGB(245, 215, 151)},
    {11, 7, RGB(185, 155, 81)},  {3, 8, RGB(250, 209, 123)},  {4, 8, RGB(242, 237, 216)},
    {8, 8, RGB(241, 236, 215)},  {9, 8, RGB(248, 194, 89)},   {2, 9, RGB(186, 168, 113)},
    {4, 9, RGB(249, 203, 109)},  {5, 9, RGB(245, 217, 156)},  {6, 9, RGB(242, 235, 212)},
    {7, 9, RGB(245, 215, 151)},  {8, 9, RGB(248, 194, 89)},   {10, 9, RGB(185, 153, 78)},
    {3, 10, RGB(186, 163, 101)}, {9, 10, RGB(185, 153, 78)},  {5, 11, RGB(185, 158, 88)},
    {6, 11, RGB(240, 183, 69)},  {7, 11, RGB(185, 155, 81)},
};

constexpr COLORREF kHotCentre = RGB(241, 239, 223);

// A 5 x 5 block without its corners, 21 cells. The corners, such as (4, 4), are listed in
// kHotBlend, so the centre and that table do not overlap.
bool InHotCentre(int bx, int by) {
  if (by == 4 || by == 8) return bx >= 5 && bx <= 7;
  return by >= 5 && by <= 7 && bx >= 4 && bx <= 8;
}

// Equal to RGB(0, 0, 0), so a dot table cannot hold a black pixel: it would be skipped as
// transparent.
constexpr COLORREF kClear = 0;  // a transparent cell
constexpr COLORREF kDots[2][5][5] = {
    {{kClear, RGB(169, 220, 166), RGB(77, 191, 74), RGB(160, 210, 158), kClear},
     {RGB(169, 220, 166), RGB(85, 213, 81), RGB(66, 195, 63), RGB(42, 168, 39), RGB(154, 204, 152)},
     {RGB(77, 191, 74), RGB(67, 195, 63), RGB(56, 185, 53), RGB(34, 162, 32), RGB(36, 150, 36)},
     {RGB(160, 210, 158), RGB(41, 168, 38), RGB(33, 161, 33), RGB(19, 146, 16), RGB(152, 201, 151)},
     {kClear, RGB(154, 204, 152), RGB(38, 150, 35), RGB(152, 200, 151), kClear}},
    {{kClear, RGB(208, 206, 193), RGB(194, 193, 183), RGB(208, 206, 193), kClear},
     {RGB(208, 206, 193), RGB(192, 191, 181), RGB(192, 191, 181), RGB(192, 191, 181), RGB(208, 206, 193)},
     {RGB(194, 193, 183), RGB(192, 191, 181), RGB(192, 191, 181), RGB(192, 191, 181), RGB(194, 193, 183)},
     {RGB(208, 206, 193), RGB(192, 191, 181), RGB(192, 191, 181), RGB(192, 191, 181), RGB(208, 206, 193)},
     {kClear, RGB(208, 206, 193), RGB(194, 193, 183), RGB(208, 206, 193), kClear}},
};

// N is deduced from the array, which lets one search serve tables of different lengths. *colour is
// written on a match alone, so the caller must not read it after false.
template <size_t N>
bool Listed(const Cell (&cells)[N], int bx, int by, COLORREF* colour) {
  for (const Cell& c : cells) {
    if (c.x == bx && c.y == by) {
      *colour = c.colour;
      return true;
    }
  }
  return false;
}

COLORREF DiscCell(BoxState state, int bx, int by) {
  COLORREF c;
  switch (state) {
    case BoxState::kNormal:
      if (Listed(kNormalRim, bx, by, &c)) return c;
      break;
    case BoxState::kPressed:
      if (Listed(kPressedRim, bx, by, &c)) return c;
      break;
    case BoxState::kHot:
      if (InHotCentre(bx, by)) return kHotCentre;
      if (Listed(kHotBlend, bx, by, &c)) return c;
      break;
  }
  // The step counts diagonally from cell (1, 1): cell (2, 4) takes step 1 + 3 = 4 and the middle
  // cell (6, 6) takes 5 + 5 = 10.
  return BoxRamp(state, (bx - 1) + (by - 1));
}

}  // namespace

// Column 0 of the grid lies at x = 1, so the middle cell (6, 6) lands on (7, top + 6), the centre
// of the circle around it.
void DrawRadioDisc(HDC dc, int top, BoxState state) {
  for (int by = 0; by < 13; ++by)
    for (int bx = kDiscRows[by].first; bx <= kDiscRows[by].last; ++bx) SetPixel(dc, 1 + bx, top + by, DiscCell(state, bx, by));
}

void DrawRadioDot(HDC dc, int height, bool enabled) {
  // The shift rounds down below zero too: height 16 gives 11 >> 1 = 5, and height 2 gives -3 >> 1
  // = -2, where a division would give -1.
  int top = (height - 5) >> 1;
  const auto& dot = kDots[enabled ? 0 : 1];
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x)
      if (dot[y][x] != kClear) SetPixel(dc, 5 + x, top + y, dot[y][x]);
}
