// TBoxButton<Base>: the check and radio boxes (Base TCheckBox or
// TRadioButton): a 13-pixel image left of the caption in the state the
// pointer gives (normal, hot, pressed) or disabled, the control's mark on it
// while checked, and the caption from x = 19 with the focus rectangle
// around it while pressed or focused.
#pragma once

#include "controls/faces/caption_text.h"
#include "controls/faces/check_box_face.h"
#include "controls/xp/owner_drawn_button.h"

template <class Base>
class TBoxButton : public TOwnerDrawn<Base> {
 public:
  using TOwnerDrawn<Base>::TOwnerDrawn;

  void DrawNormal(HDC dc) { DrawFace(dc, BoxState::kNormal, true); }
  void DrawHot(HDC dc) { DrawFace(dc, BoxState::kHot, true); }
  void DrawPressed(HDC dc) { DrawFace(dc, BoxState::kPressed, true); }
  void DrawDisabled(HDC dc) { DrawFace(dc, BoxState::kNormal, false); }
  virtual void DrawCheckMarker(HDC dc) = 0;
  void DrawCaption(HDC dc) { DrawBoxCaption(dc, this, this->Tracking().pressed() || this->Focused()); }

 protected:
  void OnPaint(HDC dc) override {
    if (!this->Enabled()) {
      DrawDisabled(dc);
    } else if (this->Tracking().pressed()) {
      DrawPressed(dc);
    } else if (this->Tracking().hot()) {
      DrawHot(dc);
    } else {
      DrawNormal(dc);
    }
  }
  // The image of state, or the disabled one.
  virtual void DrawImage(HDC dc, BoxState state, bool enabled) = 0;

 private:
  void DrawFace(HDC dc, BoxState state, bool enabled) {
    RECT all{0, 0, this->ClientWidth(), this->ClientHeight()};
    HBRUSH background = this->BackgroundBrush();
    FillRect(dc, &all, background);
    DeleteObject(background);
    DrawImage(dc, state, enabled);
    if (this->Checked()) DrawCheckMarker(dc);
    DrawCaption(dc);
  }
};
