// A shown form for the styled controls' tests, with helpers to compare what
// a control shows against a face drawn on a memory DC (header only).
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "controls/tests/face_canvas.h"
#include "platform/testing/driver.h"
#include "platform/vcl/vcl.h"

namespace styled_test {

namespace drive = platform::testing;
constexpr int kPumpMs = 2000;

class StyledForm : public ::testing::Test {
 protected:
  StyledForm() : form(nullptr) {
    form.SetClientWidth(420);
    form.SetClientHeight(320);
    // Takes the focus when the form is shown, so that no styled control has it.
    first = Place<TEdit>(300, 290, 100, 21);
  }
  template <typename Control>
  Control* Place(int left, int top, int width, int height, TWinControl* parent = nullptr) {
    auto* c = new Control(&form);
    c->SetParent(parent ? parent : &form);
    c->SetBounds(left, top, width, height);
    return c;
  }
  void Show() {
    form.Show();
    drive::PumpUntil([&] { return first->Focused(); }, kPumpMs);
  }
  TForm form;
  TEdit* first;
};

// True once every pixel of the control's window outside skip matches the
// face drawn by draw(dc) on a canvas of its size.
inline bool ShowsFace(HWND hwnd, int width, int height, const std::function<void(HDC)>& draw, RECT skip = {}) {
  FaceCanvas expected(width, height);
  draw(expected.dc());
  drive::WindowImage shown = drive::GrabWindow(hwnd);
  if (shown.width != width || shown.height != height) return false;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (x >= skip.left && x < skip.right && y >= skip.top && y < skip.bottom) continue;
      if (shown.Pixel(x, y) != expected.At(x, y)) return false;
    }
  }
  return true;
}

// Pumps until the control shows the face; on failure names the first pixel that differs.
inline void ExpectFace(HWND hwnd, int width, int height, const std::function<void(HDC)>& draw, RECT skip = {}) {
  if (drive::PumpUntil([&] { return ShowsFace(hwnd, width, height, draw, skip); }, kPumpMs)) return;
  FaceCanvas expected(width, height);
  draw(expected.dc());
  drive::WindowImage shown = drive::GrabWindow(hwnd);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (!(x >= skip.left && x < skip.right && y >= skip.top && y < skip.bottom) &&
          shown.Pixel(x, y) != expected.At(x, y)) {
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << shown.Pixel(x, y) << ", expected "
                      << expected.At(x, y);
        return;
      }
}

// True when some pixel inside r differs from the colour at its top-left
// corner: something (the caption) was drawn there.
inline bool DrawsIn(HWND hwnd, RECT r) {
  drive::WindowImage shown = drive::GrabWindow(hwnd);
  COLORREF first = shown.Pixel(r.left, r.top);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (shown.Pixel(x, y) != first) return true;
  return false;
}

}  // namespace styled_test
