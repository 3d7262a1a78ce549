// TXPCheckBox: the check box of the dialogs. It keeps TCheckBox's behaviour
// and draws a 13 x 13 gradient box with a green check mark and the caption
// to its right, following the pointer like the push buttons.
#pragma once

#include "controls/owner_drawn_button.h"

class TXPCheckBox : public TOwnerDrawn<TCheckBox> {
 public:
  explicit TXPCheckBox(TComponent* owner);

  void DrawNormal(HDC dc);
  void DrawHot(HDC dc);
  void DrawPressed(HDC dc);
  void DrawDisabled(HDC dc);
  void DrawCheckMarker(HDC dc);
  // The caption from x = 19, one line, centred vertically (nothing when the
  // control is 17 pixels wide or less), and the focus rectangle around it
  // while pressed or focused.
  void DrawCaption(HDC dc);

 protected:
  void OnPaint(HDC dc) override;

 private:
  void DrawBox(HDC dc, int state);
};
