// TXPCheckBox: the check box of the dialogs. It keeps TCheckBox's behaviour
// and draws a 13 x 13 gradient box with a green check mark and the caption
// to its right, following the pointer like the push buttons.
#pragma once

#include "controls/xp/box_button.h"

class TXPCheckBox : public TBoxButton<TCheckBox> {
 public:
  using TBoxButton<TCheckBox>::TBoxButton;
  void DrawCheckMarker(HDC dc) override;

 protected:
  void DrawImage(HDC dc, BoxState state, bool enabled) override;
};
