// Drawing straight with QPainter on an image of its own, past the GDI layer:
// the baseline that drawing benchmarks compare GDI with. Texts are converted
// from GBK once, when added, as a Qt program would keep them.
#pragma once

#include <memory>

#include "platform/win/winapi.h"

namespace platform::testing {

class DirectPainter {
 public:
  DirectPainter(int width, int height);
  ~DirectPainter();
  DirectPainter(const DirectPainter&) = delete;
  DirectPainter& operator=(const DirectPainter&) = delete;

  // A picture is drawn between Begin and End.
  void Begin();
  void End();

  void Fill(const RECT& rect, COLORREF color);
  // A solid line of width pixels (1: one-pixel), without antialiasing.
  void Line(POINT from, POINT to, COLORREF color, int width);
  // Later texts take the installed font GDI draws font with.
  void SetFont(HFONT font);
  // The number by which Text and TextInRect name gbk.
  int AddText(const char* gbk);
  // The text's cell with its top-left corner at (x, y).
  void Text(int text, int x, int y, COLORREF color);
  // Right-aligned and vertically centred in rect, clipped to it.
  void TextInRect(int text, const RECT& rect, COLORREF color);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform::testing
