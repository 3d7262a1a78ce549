// TXPRadioButton: the radio button of the dialogs. It keeps TRadioButton's
// behaviour and draws an antialiased circle with a gradient disc, a green
// dot when checked and the caption to its right, following the pointer like
// the push buttons. Focus shows as a rectangle around the caption.
#pragma once

#include "controls/owner_drawn_button.h"

class TXPRadioButton : public TOwnerDrawn<TRadioButton> {
 public:
  explicit TXPRadioButton(TComponent* owner);

  void DrawNormal(HDC dc);
  void DrawHot(HDC dc);
  void DrawPressed(HDC dc);
  void DrawDisabled(HDC dc);
  void DrawCheckMarker(HDC dc);
  void DrawCaption(HDC dc);

 protected:
  void OnPaint(HDC dc) override;

 private:
  void DrawRound(HDC dc, int state);
};
