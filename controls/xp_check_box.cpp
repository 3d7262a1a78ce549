/*
 * Paints the check box in layers: OnPaint picks one look, and DrawBox then draws background, box,
 * mark and caption in that order.
 */
#include "controls/xp_check_box.h"

#include "controls/caption_text.h"
#include "controls/check_box_face.h"

TXPCheckBox::TXPCheckBox(TComponent* owner) : TOwnerDrawn<TCheckBox>(owner) {}

void TXPCheckBox::OnPaint(HDC dc) {
  // The order sets the priority: disabled hides any tracking state, and pressed wins over hot.
  if (!Enabled()) {
    DrawDisabled(dc);
  } else if (Tracking().pressed()) {
    DrawPressed(dc);
  } else if (Tracking().hot()) {
    DrawHot(dc);
  } else {
    DrawNormal(dc);
  }
}

void TXPCheckBox::DrawNormal(HDC dc) { DrawBox(dc, static_cast<int>(BoxState::kNormal)); }
void TXPCheckBox::DrawHot(HDC dc) { DrawBox(dc, static_cast<int>(BoxState::kHot)); }
void TXPCheckBox::DrawPressed(HDC dc) { DrawBox(dc, static_cast<int>(BoxState::kPressed)); }
// -1 stands outside the BoxState values and selects the disabled box in DrawBox.
void TXPCheckBox::DrawDisabled(HDC dc) { DrawBox(dc, -1); }

void TXPCheckBox::DrawBox(HDC dc, int state) {
  RECT all{0, 0, ClientWidth(), ClientHeight()};
  HBRUSH background = BackgroundBrush();
  // Covers the whole client area first, so nothing of the former look or caption remains.
  FillRect(dc, &all, background);
  DeleteObject(background);
  int top = BoxTop(ClientHeight());
  if (state < 0) {
    DrawDisabledBox(dc, top);
  } else {
    DrawBoxImage(dc, top, static_cast<BoxState>(state));
  }
  if (Checked()) DrawCheckMarker(dc);
  DrawCaption(dc);
}

void TXPCheckBox::DrawCheckMarker(HDC dc) { DrawCheckMark(dc, BoxTop(ClientHeight()), Enabled()); }

// The last argument asks for the focus rectangle.
void TXPCheckBox::DrawCaption(HDC dc) { DrawBoxCaption(dc, this, Tracking().pressed() || Focused()); }
