/*
 * Paints a push button and a radio button that share the same faces. On each paint a control's
 * state is reduced to one face, the matching Draw method is called, and all of these end in
 * DrawWithCaption, which draws the face and calls back into the control for its caption. The two
 * differ in what counts as pressed and in that only the push button gets a focus rectangle.
 */
#include "controls/xp/xp_button.h"

#include "controls/faces/caption_text.h"

namespace {

void DrawPushCaption(HDC dc, TControl* control, const TDrawCaptionEvent& onDrawCaption) {
  RECT r = ButtonCaptionRect(control->ClientWidth(), control->ClientHeight());
  // A control 8 pixels wide gives left = right = 4. Nothing is drawn then, and the handler is not
  // called either.
  if (r.left >= r.right || r.top >= r.bottom) return;
  if (onDrawCaption) {
    onDrawCaption(control, dc, &r);
    return;
  }
  CaptionText(dc, control).Draw(r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

template <class Control>
void DrawWithCaption(Control* control, HDC dc, ButtonFace face) {
  // The brush is made for this one paint and must live until DrawButtonFace has returned.
  HBRUSH background = CreateSolidBrush(ColorToRGB(control->Color()));
  DrawButtonFace(dc, control->ClientWidth(), control->ClientHeight(), background, face,
                 [control](HDC target) { control->DrawCaption(target); });
  DeleteObject(background);
}

}  // namespace

ButtonFace SelectButtonFace(bool enabled, bool pressed, bool hot, bool isDefault) {
  if (!enabled) return ButtonFace::kDisabled;
  if (pressed) return ButtonFace::kPressed;
  if (hot) return ButtonFace::kHot;
  return isDefault ? ButtonFace::kDefault : ButtonFace::kNormal;
}

TXPButton::TXPButton(TComponent* owner) : TOwnerDrawn<TButton>(owner) {}

void TXPButton::DrawFace(HDC dc, ButtonFace face) { DrawWithCaption(this, dc, face); }

void TXPButton::DrawCaption(HDC dc) { DrawPushCaption(dc, this, OnDrawCaption); }

void TXPButton::OnPaint(HDC dc) {
  switch (SelectButtonFace(Enabled(), Tracking().pressed(), Tracking().hot(), Default())) {
    case ButtonFace::kDisabled: DrawDisabled(dc); break;
    case ButtonFace::kPressed: DrawPressed(dc); break;
    case ButtonFace::kHot: DrawHot(dc); break;
    case ButtonFace::kDefault: DrawDefault(dc); break;
    case ButtonFace::kNormal: DrawNormal(dc); break;
  }
  // A single condition covers both states because DrawFocusRect inverts pixels: drawing it twice
  // would erase it.
  if (Tracking().pressed() || Focused()) {
    RECT focus{3, 3, ClientWidth() - 3, ClientHeight() - 3};
    DrawFocusRect(dc, &focus);
  }
}

TXPPushRadioButton::TXPPushRadioButton(TComponent* owner) : TOwnerDrawn<TRadioButton>(owner) {}

void TXPPushRadioButton::DrawFace(HDC dc, ButtonFace face) { DrawWithCaption(this, dc, face); }

void TXPPushRadioButton::DrawCaption(HDC dc) { DrawPushCaption(dc, this, OnDrawCaption); }

void TXPPushRadioButton::OnPaint(HDC dc) {
  // A checked button passes as pressed, so it keeps that face under the pointer as well.
  switch (SelectButtonFace(Enabled(), Tracking().pressed() || Checked(), Tracking().hot(), false)) {
    case ButtonFace::kDisabled: DrawDisabled(dc); break;
    case ButtonFace::kPressed: DrawPressed(dc); break;
    case ButtonFace::kHot: DrawHot(dc); break;
    // Since isDefault is passed as false, only the normal face is left for this branch.
    default: DrawNormal(dc); break;
  }
}
