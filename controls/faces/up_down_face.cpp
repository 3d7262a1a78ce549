#include "controls/faces/up_down_face.h"

#include "controls/faces/self_painting.h"
#include "controls/faces/xp_palette.h"

namespace {

constexpr COLORREF kFace = RGB(183, 207, 251);
constexpr COLORREF kHotFill = RGB(221, 239, 253), kHotOutline = RGB(152, 177, 228);
constexpr COLORREF kPressedFill = RGB(138, 165, 244), kPressedOutline = RGB(133, 146, 217);
constexpr COLORREF kArrow = RGB(77, 97, 133);

// Draws in the coordinates of the vertical face: x across, y along.
class Face {
 public:
  Face(HDC dc, bool vertical) : dc_(dc), vertical_(vertical) {}
  void Fill(int left, int top, int right, int bottom, COLORREF colour) {
    FillSolid(dc_, vertical_ ? RECT{left, top, right, bottom} : RECT{top, left, bottom, right}, colour);
  }
  // A rectangle with a one-pixel outline, right and bottom exclusive.
  void Box(int left, int top, int right, int bottom, COLORREF fill, COLORREF outline) {
    Fill(left, top, right, bottom, outline);
    Fill(left + 1, top + 1, right - 1, bottom - 1, fill);
  }
  void Pixel(int x, int y, COLORREF colour) { SetPixel(dc_, vertical_ ? x : y, vertical_ ? y : x, colour); }

 private:
  HDC dc_;
  bool vertical_;
};

// Rows of an arrow from its tip outward: the pixels from -reach to reach,
// the centre left out on the last row.
void Arrow(Face& face, int x, int tipY, int step) {
  for (int row = 0; row < 4; ++row) {
    int reach = row < 3 ? row : 3;
    for (int dx = -reach; dx <= reach; ++dx)
      if (row < 3 || dx != 0) face.Pixel(x + dx, tipY + step * row, kArrow);
  }
}

}  // namespace

void DrawUpDownFace(HDC dc, int width, int height, bool vertical, UpDownState state) {
  int w = vertical ? width : height, h = vertical ? height : width;
  Face face(dc, vertical);
  face.Fill(0, 0, w, h, kFace);
  face.Fill(0, 0, w, 1, xp::kFrame);
  face.Fill(w - 1, 0, w, h, xp::kFrame);
  face.Fill(0, h - 1, w, h, xp::kFrame);
  int half = (h + 1) / 2;
  switch (state) {
    case UpDownState::kFirstHot: face.Box(0, 1, w - 1, half, kHotFill, kHotOutline); break;
    case UpDownState::kSecondHot: face.Box(0, h - half, w - 1, h - 1, kHotFill, kHotOutline); break;
    case UpDownState::kFirstPressed: face.Box(0, 1, w - 1, half, kPressedFill, kPressedOutline); break;
    case UpDownState::kSecondPressed: face.Box(0, h - half, w - 1, h - 1, kPressedFill, kPressedOutline); break;
    case UpDownState::kNormal: break;
  }
  int x = (w - 1) / 2, y = h / 4;
  Arrow(face, x, y - 1, 1);
  Arrow(face, x, h - y, -1);
}
