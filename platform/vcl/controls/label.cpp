/*
 * Draws a caption straight onto the parent and, while autosizing is on, measures that caption to
 * choose the bounds. The setters store a value, then remeasure, repaint or both, depending on what
 * it affects. Measuring and painting share DrawFlags, so that wrapping and '&' handling agree
 * between the computed size and the drawn text.
 */
#include "platform/vcl/controls/label.h"

#include "platform/vcl/graphics/canvas.h"

namespace {

constexpr int kDefaultWidth = 65;
constexpr int kDefaultHeight = 17;

}  // namespace

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, kDefaultWidth, kDefaultHeight); }

void TLabel::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  AdjustBounds();
}

void TLabel::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  Invalidate();
}

void TLabel::SetTransparent(bool transparent) {
  transparent_ = transparent;
  Invalidate();
}

void TLabel::SetWordWrap(bool wordWrap) {
  wordWrap_ = wordWrap;
  AdjustBounds();
  Invalidate();
}

void TLabel::SetShowAccelChar(bool show) {
  showAccelChar_ = show;
  AdjustBounds();
  Invalidate();
}

UINT TLabel::DrawFlags() const {
  UINT flags = wordWrap_ ? DT_WORDBREAK : 0;
  if (alignment_ == taRightJustify) flags |= DT_RIGHT;
  if (alignment_ == taCenter) flags |= DT_CENTER;
  if (!showAccelChar_) flags |= DT_NOPREFIX;
  return flags;
}

void TLabel::TextChanged() {
  AdjustBounds();
  Invalidate();
}

void TLabel::FontChanged() {
  AdjustBounds();
  Invalidate();
}

void TLabel::AdjustBounds() {
  if (!autoSize_) return;
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, Font()->Handle());
  // An empty caption is measured as one space, so the label keeps the height of a text line.
  AnsiString text = Caption().IsEmpty() ? AnsiString(" ") : Caption();
  // With wrapping, the current width is the limit and just the height is computed.
  RECT r{0, 0, wordWrap_ ? Width() : 0, 0};
  DrawTextA(dc, text.c_str(), text.Length(), &r, DrawFlags() | DT_CALCRECT);
  DeleteDC(dc);
  int left = Left();
  // A right-aligned label grows to the left, a centred one both ways.
  if (!wordWrap_ && alignment_ == taRightJustify) left += Width() - r.right;
  // Shrinking from 65 to 45 moves the left edge by 10, which keeps the centre in place.
  if (!wordWrap_ && alignment_ == taCenter) left += (Width() - r.right) / 2;
  SetBounds(left, Top(), wordWrap_ ? Width() : r.right, r.bottom);
}

void TLabel::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  if (!transparent_) {
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(r);
  }
  HDC dc = canvas->Handle();
  if (!dc) return;
  SelectObject(dc, Font()->Handle());
  SetBkMode(dc, TRANSPARENT);
  RECT rect = r.ToRECT();
  AnsiString text = Caption();
  if (!Enabled()) {
    // Embossed, as disabled text is drawn.
    OffsetRect(&rect, 1, 1);
    SetTextColor(dc, ColorToRGB(clBtnHighlight));
    DrawTextA(dc, text.c_str(), text.Length(), &rect, DrawFlags());
    // Back to the original place: the shared call at the end draws the shadow-coloured copy over
    // the highlight.
    OffsetRect(&rect, -1, -1);
    SetTextColor(dc, ColorToRGB(clBtnShadow));
  } else {
    SetTextColor(dc, ColorToRGB(Font()->Color()));
  }
  DrawTextA(dc, text.c_str(), text.Length(), &rect, DrawFlags());
}
