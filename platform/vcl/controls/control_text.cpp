#include "platform/vcl/controls/control_text.h"

SIZE TextExtentIn(TFont* font, const AnsiString& text) {
  SIZE size{0, 0};
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return size;
  SelectObject(dc, font->Handle());
  // An empty text still has the font's height.
  if (text.IsEmpty()) {
    GetTextExtentPoint32A(dc, " ", 1, &size);
    size.cx = 0;
  } else {
    GetTextExtentPoint32A(dc, text.c_str(), text.Length(), &size);
  }
  DeleteDC(dc);
  return size;
}

void PrepareControlText(HDC dc, TControl* control) {
  SelectObject(dc, control->Font()->Handle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(control->Enabled() ? control->Font()->Color() : clGrayText));
}
