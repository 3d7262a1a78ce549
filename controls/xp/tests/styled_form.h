// A shown form for the styled controls' tests, with helpers to compare what
// a control shows against a face drawn on a memory DC (header only).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "controls/faces/tests/face_canvas.h"
#include "platform/testing/input/driver.h"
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

// Puts text on the clipboard, as another program would.
inline void SetClipboard(const char* text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  size_t size = std::strlen(text) + 1;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  std::memcpy(GlobalLock(memory), text, size);
  GlobalUnlock(memory);
  SetClipboardData(CF_TEXT, memory);
  CloseClipboard();
}

// Rectangles of a control's window whose pixels a comparison leaves out (text).
using Skips = std::vector<RECT>;

inline bool Skipped(const Skips& skips, int x, int y) {
  for (const RECT& r : skips)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

// The first pixel of the control's window outside skips that differs from
// the face drawn by draw(dc) on a canvas of its size; x = -1 when none does.
inline POINT FirstDifference(HWND hwnd, int width, int height, const std::function<void(HDC)>& draw,
                             const Skips& skips) {
  FaceCanvas expected(width, height);
  draw(expected.dc());
  drive::WindowImage shown = drive::GrabWindow(hwnd);
  if (shown.width != width || shown.height != height) return POINT{0, 0};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (!Skipped(skips, x, y) && shown.Pixel(x, y) != expected.At(x, y)) return POINT{x, y};
  return POINT{-1, -1};
}

inline bool ShowsFace(HWND hwnd, int width, int height, const std::function<void(HDC)>& draw, RECT skip = {}) {
  return FirstDifference(hwnd, width, height, draw, Skips{skip}).x < 0;
}

// Pumps until the control shows the face; on failure names the first pixel that differs.
inline void ExpectFace(HWND hwnd, int width, int height, const std::function<void(HDC)>& draw, const Skips& skips) {
  if (drive::PumpUntil([&] { return FirstDifference(hwnd, width, height, draw, skips).x < 0; }, kPumpMs)) return;
  POINT p = FirstDifference(hwnd, width, height, draw, skips);
  FaceCanvas expected(width, height);
  draw(expected.dc());
  ADD_FAILURE() << "pixel " << p.x << "," << p.y << " is " << std::hex << drive::GrabWindow(hwnd).Pixel(p.x, p.y)
                << ", expected " << expected.At(p.x, p.y);
}

inline void ExpectFace(HWND hwnd, int width, int height, const std::function<void(HDC)>& draw, RECT skip = {}) {
  ExpectFace(hwnd, width, height, draw, Skips{skip});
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
