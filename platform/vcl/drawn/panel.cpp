/*
 * Draws two kinds of container and supplies the 3D frame that the other drawn controls use as
 * well. Frame3D draws one-pixel rings and moves the caller's rectangle inwards, so calls in a row
 * nest. TPanel's painting relies on this: outer bevel, border and inner bevel each shrink the
 * rectangle, and the caption is centred in what is left. TGroupBox instead gives it two shifted
 * copies of one rectangle to get an etched line.
 */
#include "platform/vcl/drawn/panel.h"

#include "platform/vcl/graphics/canvas.h"

namespace {

constexpr int kPanelWidth = 185;
constexpr int kPanelHeight = 41;
constexpr int kGroupWidth = 185;
constexpr int kGroupHeight = 105;
constexpr int kGroupCaptionIndent = 8;

void Bevel(TCanvas* canvas, TRect* r, TPanelBevel bevel, int width) {
  if (bevel == bvNone) return;
  // Takes the room of a bevel without drawing one, unlike bvNone, which takes none.
  if (bevel == bvSpace) {
    r->Left += width;
    r->Top += width;
    r->Right -= width;
    r->Bottom -= width;
    return;
  }
  bool raised = bevel == bvRaised;
  Frame3D(canvas, r, raised ? clBtnHighlight : clBtnShadow, raised ? clBtnShadow : clBtnHighlight, width);
}

}  // namespace

// GDI's LineTo leaves out its end point, hence the targets one pixel further at the end. The top
// right and bottom left corners come out in the bottomRight colour. With width 1, a rectangle of
// 0, 0, 185, 41 becomes 1, 1, 184, 40.
void Frame3D(TCanvas* canvas, TRect* r, TColor topLeft, TColor bottomRight, int width) {
  for (int i = 0; i < width; ++i) {
    canvas->Pen()->SetColor(topLeft);
    canvas->MoveTo(r->Left, r->Bottom - 1);
    canvas->LineTo(r->Left, r->Top);
    canvas->LineTo(r->Right - 1, r->Top);
    canvas->Pen()->SetColor(bottomRight);
    canvas->LineTo(r->Right - 1, r->Bottom - 1);
    canvas->LineTo(r->Left - 1, r->Bottom - 1);
    r->Left++;
    r->Top++;
    r->Right--;
    r->Bottom--;
  }
}

TPanel::TPanel(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, kPanelWidth, kPanelHeight); }

void TPanel::SetBevelOuter(TPanelBevel bevel) {
  bevelOuter_ = bevel;
  Invalidate();
}

void TPanel::SetBevelInner(TPanelBevel bevel) {
  bevelInner_ = bevel;
  Invalidate();
}

// At least 1: a bevel is switched off with bvNone, not with width 0.
void TPanel::SetBevelWidth(int width) {
  bevelWidth_ = std::max(width, 1);
  Invalidate();
}

void TPanel::SetBorderWidth(int width) {
  borderWidth_ = std::max(width, 0);
  Invalidate();
}

void TPanel::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  Invalidate();
}

void TPanel::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  Bevel(canvas, &r, bevelOuter_, bevelWidth_);
  r.Left += borderWidth_;
  r.Top += borderWidth_;
  r.Right -= borderWidth_;
  r.Bottom -= borderWidth_;
  Bevel(canvas, &r, bevelInner_, bevelWidth_);
  AnsiString text = Caption();
  if (text.IsEmpty()) return;
  HDC dc = canvas->Handle();
  SelectObject(dc, Font()->Handle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(Enabled() ? Font()->Color() : clGrayText));
  UINT flags = DT_SINGLELINE | DT_VCENTER |
               (alignment_ == taCenter ? DT_CENTER : alignment_ == taRightJustify ? DT_RIGHT : DT_LEFT);
  RECT rect = r.ToRECT();
  DrawTextA(dc, text.c_str(), text.Length(), &rect, flags);
}

TGroupBox::TGroupBox(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, kGroupWidth, kGroupHeight); }

void TGroupBox::Paint() {
  TCanvas* canvas = Canvas();
  HDC dc = canvas->Handle();
  if (!dc) return;
  // The font must be selected before measuring, or the extent would belong to another font.
  SelectObject(dc, Font()->Handle());
  AnsiString text = Caption();
  SIZE extent{0, 0};
  // Without a caption a "0" is measured instead, so the frame's top edge stays at the same height.
  GetTextExtentPoint32A(dc, text.IsEmpty() ? "0" : text.c_str(), text.IsEmpty() ? 1 : text.Length(), &extent);
  // The top line runs through the middle of the caption: text 12 pixels high puts it at y 6.
  TRect frame = Rect(0, extent.cy / 2, Width(), Height());
  // Etched: a shadow line with a highlight line one pixel below and right.
  TRect outer = Rect(frame.Left + 1, frame.Top + 1, frame.Right, frame.Bottom);
  // The highlight goes first; where the two rectangles cross, the shadow line drawn afterwards
  // stays on top.
  Frame3D(canvas, &outer, clBtnHighlight, clBtnHighlight, 1);
  TRect inner = Rect(frame.Left, frame.Top, frame.Right - 1, frame.Bottom - 1);
  Frame3D(canvas, &inner, clBtnShadow, clBtnShadow, 1);
  if (text.IsEmpty()) return;
  // The text's opaque background, in the control's own colour, wipes out the stretch of frame
  // behind the caption.
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, ColorToRGB(Color()));
  SetTextColor(dc, ColorToRGB(Enabled() ? Font()->Color() : clGrayText));
  RECT caption{kGroupCaptionIndent, 0, kGroupCaptionIndent + extent.cx + 2, extent.cy};
  DrawTextA(dc, text.c_str(), text.Length(), &caption, DT_SINGLELINE | DT_CENTER);
}
