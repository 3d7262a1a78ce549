// EToolTip: a small light-yellow child window with a black frame that shows
// one or more lines of GBK text ("\r\n" between lines) at a point of its
// parent. It hides when the mouse moves over it and never keeps the focus.
#pragma once

#include "foundation/windows/ewnd.h"

class EToolTip : public EWnd {
 public:
  // Creates the font and the hidden child window of `parent`.
  explicit EToolTip(HWND parent);
  ~EToolTip() override;

  // Stores the text (at most kMaxTextBytes bytes, never half a double-byte
  // character) and returns the size the window needs: the widest line and the
  // sum of the line heights, each plus kMargin. An empty line is as high as a
  // blank; an empty text after the last "\r\n" is no line. Null or empty text
  // gives 0 x 0 and keeps the stored text.
  SIZE CalcSize(const char* text);
  // Shows the text with its top-left corner at `point` (client coordinates of
  // the parent), first moving the window to `parent` when one is given and
  // differs. A null or empty text hides the tooltip. Returns 1.
  int Show(POINT point, const char* text, HWND parent);
  void Hide();
  // The text last stored.
  const char* Text() const { return text_; }

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Paint(HDC dc);

  static constexpr int kMaxTextBytes = 1023;
  static constexpr int kMargin = 5;
  static constexpr int kTextOffset = 3;
  static constexpr COLORREF kBackColor = RGB(255, 255, 231);
  static constexpr int kFontHeight = 12;

 private:
  HFONT font_;
  int multiLine_ = 0;
  int lineHeight_ = 0;
  char text_[kMaxTextBytes + 1] = {};
};
