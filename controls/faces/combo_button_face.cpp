/*
 * Paints a combo box's drop-down button: a flat face chosen by state, a frame line on its left and
 * a chevron in the middle. It also draws over the control's two outermost pixel lines at the top
 * and left in the control's colour.
 */
#include "controls/faces/combo_button_face.h"

#include "controls/faces/xp_palette.h"

namespace {

// Indexed by the ComboButtonState value, so the order has to match that enum.
constexpr COLORREF kFaces[] = {RGB(183, 207, 251), RGB(138, 165, 244), RGB(221, 239, 253)};
constexpr COLORREF kArrow = RGB(77, 97, 133);

struct ChevronRow {
  int dy;
  int dx[6];
  int count;
};
constexpr ChevronRow kChevron[] = {{-2, {-3, 3}, 2},
                                   {-1, {-4, -3, -2, 2, 3, 4}, 6},
                                   {0, {-3, -2, -1, 1, 2, 3}, 6},
                                   {1, {-2, -1, 0, 1, 2}, 5},
                                   {2, {-1, 0, 1}, 3},
                                   {3, {0}, 1}};

void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  SetPixel(dc, x1, y1, colour);  // LineTo leaves out the last point
  // The pen has to be out of the device context before it can be deleted.
  SelectObject(dc, old);
  DeleteObject(pen);
}

}  // namespace

void DrawComboButton(HDC dc, RECT button, int height, COLORREF controlColour, ComboButtonState state) {
  // The rectangle is a copy, so the caller's stays as it was.
  button.top -= 2;
  HBRUSH face = CreateSolidBrush(kFaces[static_cast<int>(state)]);
  FillRect(dc, &button, face);
  DeleteObject(face);
  Line(dc, button.left, button.top, button.left, button.bottom - 1, xp::kFrame);
  Line(dc, 0, 0, button.left - 1, 0, controlColour);
  Line(dc, 0, 0, 0, height - 1, controlColour);
  Line(dc, 1, 1, button.left - 1, 1, controlColour);
  Line(dc, 1, 1, 1, height - 1, controlColour);
  // The - 1 picks the middle column of an odd width: left 100 and right 117 give 108.
  int cx = button.left + ((button.right - button.left - 1) >> 1);
  int cy = button.top + ((button.bottom - button.top) >> 1);
  for (const ChevronRow& row : kChevron)
    for (int i = 0; i < row.count; ++i) SetPixel(dc, cx + row.dx[i], cy + row.dy, kArrow);
}
