// The caption text of an owner-drawn control: for as long as the scope
// lives, dc draws text in the control's font, without background, in the
// control's font colour (the disabled caption colour while it is disabled).
#pragma once

#include "platform/vcl/vcl.h"

class CaptionText {
 public:
  CaptionText(HDC dc, TControl* control);
  ~CaptionText();
  CaptionText(const CaptionText&) = delete;
  CaptionText& operator=(const CaptionText&) = delete;

  // Draws the control's caption in r with DrawTextA's flags.
  void Draw(RECT r, UINT flags);
  SIZE Extent();

 private:
  HDC dc_;
  AnsiString text_;
  HGDIOBJ oldFont_;
  int oldMode_;
  COLORREF oldColor_;
};

// The caption of check and radio boxes: from x = 19, one line, centred
// vertically, not shortened; nothing when the control is 17 pixels wide or
// less. With focusLook, a focus rectangle from x = 17 around the text, kept
// inside the control.
void DrawBoxCaption(HDC dc, TControl* control, bool focusLook);
