/*
 * Paints one line of text inside an optional one-pixel frame and, while autosizing is on, fits the
 * bounds to the measured caption plus that frame. A change of text, font or border style
 * remeasures before repainting; a change of alignment just repaints.
 */
#include "platform/vcl/controls/static_text.h"

#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/drawn/panel.h"
#include "platform/vcl/controls/control_text.h"

namespace {

constexpr int kDefaultWidth = 65;
constexpr int kDefaultHeight = 17;

}  // namespace

TStaticText::TStaticText(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, kDefaultWidth, kDefaultHeight); }

void TStaticText::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  AdjustBounds();
}

void TStaticText::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  Invalidate();
}

void TStaticText::SetBorderStyle(TStaticBorderStyle style) {
  borderStyle_ = style;
  AdjustBounds();
  Invalidate();
}

void TStaticText::TextChanged() {
  AdjustBounds();
  Invalidate();
}

void TStaticText::FontChanged() {
  AdjustBounds();
  Invalidate();
}

void TStaticText::AdjustBounds() {
  if (!autoSize_) return;
  SIZE size = TextExtentIn(Font(), Caption());
  // The frame counts on both sides: text of 40 by 13 gives 42 by 15 with a border.
  SetBounds(Left(), Top(), size.cx + 2 * BorderWidth(), size.cy + 2 * BorderWidth());
}

void TStaticText::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  // Frame3D shrinks r by the frame it draws, so the text below lands inside it.
  if (borderStyle_ == sbsSingle) Frame3D(canvas, &r, clWindowText, clWindowText, 1);
  if (borderStyle_ == sbsSunken) Frame3D(canvas, &r, clBtnShadow, clBtnHighlight, 1);
  HDC dc = canvas->Handle();
  if (!dc) return;
  PrepareControlText(dc, this);
  UINT flags = DT_SINGLELINE | (alignment_ == taCenter ? DT_CENTER : alignment_ == taRightJustify ? DT_RIGHT : DT_LEFT);
  RECT rect = r.ToRECT();
  AnsiString text = Caption();
  DrawTextA(dc, text.c_str(), text.Length(), &rect, flags);
  TCustomControl::Paint();
}
