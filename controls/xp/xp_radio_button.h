// TXPRadioButton: the radio button of the dialogs. It keeps TRadioButton's
// behaviour and draws an antialiased circle with a gradient disc, a green
// dot when checked and the caption to its right, following the pointer like
// the push buttons.
#pragma once

#include "controls/xp/box_button.h"

class TXPRadioButton : public TBoxButton<TRadioButton> {
 public:
  using TBoxButton<TRadioButton>::TBoxButton;
  void DrawCheckMarker(HDC dc) override;

 protected:
  // The circle, and over it the disc while enabled.
  void DrawImage(HDC dc, BoxState state, bool enabled) override;
};
