/*
 * Paints the parts of a check box pixel by pixel from fixed colour tables. The caller works out
 * the top with BoxTop and passes it to each drawing function, then puts the mark over the box,
 * because DrawBoxImage overwrites the whole square.
 */
#include "controls/faces/check_box_face.h"

#include "controls/faces/xp_palette.h"

namespace {

constexpr int kBoxSize = 13;
// The inside is 11 x 11, so the diagonal index runs from 0 to 10 + 10, which makes 21 entries.
constexpr int kRampLength = 21;

// One ramp for each BoxState, in the enum's order, as BoxRamp indexes by its value.
constexpr COLORREF kRamps[3][kRampLength] = {
    {RGB(220, 220, 215), RGB(220, 220, 215), RGB(220, 220, 215), RGB(222, 222, 217), RGB(224, 224, 219),
     RGB(226, 226, 222), RGB(229, 229, 226), RGB(232, 232, 229), RGB(236, 236, 233), RGB(239, 239, 236),
     RGB(241, 241, 239), RGB(243, 243, 241), RGB(245, 245, 244), RGB(247, 247, 246), RGB(249, 249, 248),
     RGB(251, 251, 250), RGB(253, 253, 252), RGB(254, 254, 254), RGB(255, 255, 255), RGB(255, 255, 255),
     RGB(255, 255, 255)},
    {RGB(255, 240, 207), RGB(255, 237, 198), RGB(255, 233, 186), RGB(254, 228, 172), RGB(254, 223, 156),
     RGB(253, 217, 140), RGB(253, 214, 132), RGB(252, 211, 124), RGB(252, 208, 116), RGB(251, 204, 107),
     RGB(251, 200, 99), RGB(250, 197, 90), RGB(250, 194, 84), RGB(250, 192, 78), RGB(249, 189, 72),
     RGB(249, 187, 67), RGB(249, 185, 62), RGB(249, 183, 58), RGB(248, 182, 54), RGB(248, 180, 51),
     RGB(248, 179, 48)},
    {RGB(176, 176, 167), RGB(176, 176, 167), RGB(176, 176, 167), RGB(179, 179, 170), RGB(183, 183, 173),
     RGB(188, 187, 177), RGB(193, 193, 182), RGB(199, 198, 187), RGB(205, 204, 192), RGB(210, 209, 197),
     RGB(215, 213, 200), RGB(219, 218, 204), RGB(223, 221, 207), RGB(227, 225, 211), RGB(230, 229, 214),
     RGB(234, 232, 217), RGB(237, 235, 219), RGB(239, 237, 221), RGB(241, 239, 223), RGB(241, 239, 223),
     RGB(241, 239, 223)},
};

constexpr COLORREF kHotCentre = RGB(231, 231, 227);

// The check mark: (x, y) with y counted from the box's top.
constexpr POINT kMark[] = {{10, 3}, {9, 4}, {10, 4}, {4, 5}, {8, 5}, {9, 5}, {10, 5}, {4, 6}, {5, 6}, {7, 6}, {8, 6},
                           {9, 6}, {4, 7}, {5, 7}, {6, 7}, {7, 7}, {8, 7}, {5, 8}, {6, 8}, {7, 8}, {6, 9}};

}  // namespace

// The shift rounds down where a division would round towards zero: height 10 gives -2, not -1.
int BoxTop(int height) { return (height - kBoxSize) >> 1; }

COLORREF BoxRamp(BoxState state, int d) {
  if (d < 0) d = 0;
  if (d >= kRampLength) d = kRampLength - 1;
  return kRamps[static_cast<int>(state)][d];
}

void DrawBoxImage(HDC dc, int top, BoxState state) {
  for (int by = 0; by < kBoxSize; ++by) {
    for (int bx = 0; bx < kBoxSize; ++bx) {
      COLORREF c;
      if (bx == 0 || by == 0 || bx == kBoxSize - 1 || by == kBoxSize - 1) {
        // The hot box's flat centre is 7 x 7, which leaves a band two pixels wide inside the
        // outline to show the ramp.
        c = xp::kCheckOutline;
      } else if (state == BoxState::kHot && bx >= 3 && bx <= 9 && by >= 3 && by <= 9) {
        c = kHotCentre;
      } else {
        c = BoxRamp(state, (bx - 1) + (by - 1));
      }
      SetPixel(dc, 1 + bx, top + by, c);
    }
  }
}

void DrawDisabledBox(HDC dc, int top) {
  RECT box{1, top, 1 + kBoxSize, top + kBoxSize};
  HBRUSH brush = CreateSolidBrush(xp::kDisabledOutline);
  // FrameRect draws only a one-pixel border, so the inside keeps what was there before.
  FrameRect(dc, &box, brush);
  DeleteObject(brush);
}

void DrawCheckMark(HDC dc, int top, bool enabled) {
  COLORREF c = enabled ? xp::kCheckMark : xp::kDisabledOutline;
  // The mark's x values already count from the control's edge, so unlike in DrawBoxImage no 1 is
  // added.
  for (POINT p : kMark) SetPixel(dc, p.x, top + p.y, c);
}
