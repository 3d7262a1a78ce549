/*
 * Draws captions with the control's own font and colour and puts the device context back
 * afterwards. DrawBoxCaption measures and draws through one CaptionText, then uses the measured
 * size to place the focus rectangle.
 */
#include "controls/faces/caption_text.h"

#include <algorithm>

#include "controls/faces/xp_palette.h"

CaptionText::CaptionText(HDC dc, TControl* control) : dc_(dc), text_(control->Caption()) {
  oldFont_ = SelectObject(dc, control->Font()->Handle());
  oldMode_ = SetBkMode(dc, TRANSPARENT);
  oldColor_ = SetTextColor(dc, control->Enabled() ? ColorToRGB(control->Font()->Color()) : xp::kDisabledCaption);
}

CaptionText::~CaptionText() {
  SetTextColor(dc_, oldColor_);
  SetBkMode(dc_, oldMode_);
  SelectObject(dc_, oldFont_);
}

void CaptionText::Draw(RECT r, UINT flags) { DrawTextA(dc_, text_.c_str(), text_.Length(), &r, flags); }

SIZE CaptionText::Extent() {
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc_, text_.c_str(), text_.Length(), &size);
  return size;
}

void DrawBoxCaption(HDC dc, TControl* control, bool focusLook) {
  constexpr int kCaptionLeft = 19, kFocusLeft = 17;
  int w = control->ClientWidth(), h = control->ClientHeight();
  if (kFocusLeft >= w || 0 >= h) return;
  SIZE extent;
  {
    // The inner scope ends before DrawFocusRect, so the old font, mode and colour are restored by
    // then.
    CaptionText text(dc, control);
    extent = text.Extent();
    text.Draw(RECT{kCaptionLeft, 0, w, h}, DT_SINGLELINE | DT_VCENTER);
  }
  if (!focusLook) return;
  int cx = static_cast<int>(extent.cx), cy = static_cast<int>(extent.cy);
  // Centred on the text's height: h = 17 and cy = 13 give top 2 and bottom 15.
  RECT focus{kFocusLeft, std::max((h - cy) >> 1, 0), std::min(kCaptionLeft + cx, w), std::min((h + cy) >> 1, h)};
  DrawFocusRect(dc, &focus);
}
