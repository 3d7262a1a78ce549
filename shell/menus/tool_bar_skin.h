// The frame's tool-bar look: a background made from a left and a right skin
// bitmap with the columns between them blended row by row, and buttons drawn
// over it on a rounded "hot" rectangle.
#pragma once

#include <string>

#include "platform/vcl/vcl.h"

class ToolBarBackground {
 public:
  // The bitmaps are read from these files at the first Prepare and kept; a
  // missing or unreadable file leaves its bitmap empty.
  ToolBarBackground(const char* leftFile, const char* rightFile);

  // Makes the background for width x height unless the cached one already
  // has that size; true when it was made. The left bitmap sits at its natural
  // size at the left edge, the right one at the right edge; each column
  // between them takes, per row and channel, L + t x (R - L) with L the left
  // bitmap's last column, R the right one's first column and
  // t = (x - x0 - 1) / (x1 - x0 - 1), the change truncated toward zero. Rows
  // below a bitmap take its last row's colour. Without both bitmaps the bar is
  // filled plainly with what there is on top.
  bool Prepare(int width, int height);
  // The cached background (empty before the first Prepare).
  TBitmap* Bitmap() { return &cached_; }
  // Prepares for the rectangle's size and copies the background into it.
  void PaintTo(TCanvas* canvas, const TRect& rect);

  static constexpr TColor kPlainColor = 0xF0F0F0;

 private:
  void LoadSkin();
  void Blend(int x0, int x1);
  std::string leftFile_;
  std::string rightFile_;
  bool loaded_ = false;
  TBitmap left_;
  TBitmap right_;
  TBitmap cached_;
  int width_ = -1;
  int height_ = -1;
};

// Draws a tool button in place of the bar's own drawing: a pressed, checked
// or hot button on a rounded rectangle (5 x 5 corners) filled with `fill` and
// outlined by a 1-pixel `border` pen, its image centred, 1 pixel right and
// down while pressed. A button that reaches past the bar's width is not drawn
// at all; false then.
bool DrawSkinnedButton(TToolBar* bar, TToolButton* button, TCustomDrawState state, TColor fill, TColor border);
