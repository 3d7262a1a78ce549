/*
 * Draws a button straight onto its parent's surface and keeps two states: a mouse press tracked by
 * press_, and the latched down_ used by groups. Dispatch feeds mouse messages to press_ and
 * repaints when it reports a change. Click toggles down_ through SetDown, which raises the rest of
 * the group. Paint reads both states and shows either one as sunken.
 */
#include "platform/vcl/drawn/speed_button.h"

#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/drawn/panel.h"

namespace {

constexpr int kDefaultSize = 23;
constexpr int kGlyphSpacing = 4;

}  // namespace

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner), glyph_(std::make_unique<TBitmap>()) {
  SetBounds(0, 0, kDefaultSize, kDefaultSize);
  glyph_->SetTransparent(true);
  glyph_->OnChange = [this](TObject*) { Invalidate(); };
}

TSpeedButton::~TSpeedButton() { glyph_->OnChange = nullptr; }

void TSpeedButton::SetFlat(bool flat) {
  flat_ = flat;
  Invalidate();
}

void TSpeedButton::SetGlyph(TBitmap* glyph) {
  if (glyph)
    glyph_->Assign(glyph);
  else
    glyph_->SetSize(0, 0);
  // Set again so that the glyph stays transparent whatever Assign took over from the source
  // bitmap.
  glyph_->SetTransparent(true);
  Invalidate();
}

void TSpeedButton::SetGroupIndex(int index) {
  groupIndex_ = index;
  if (groupIndex_ == 0) SetDown(false);
}

void TSpeedButton::SetDown(bool down) {
  if (groupIndex_ == 0) down = false;
  if (down == down_) return;
  // Clicking the group's down button ends here unless AllowAllUp is set; another button has to go
  // down to raise it.
  if (down_ && !AllowAllUp) return;  // the group keeps one button down
  down_ = down;
  if (down && Parent()) {
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
      auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
      if (other && other != this && other->groupIndex_ == groupIndex_ && other->down_) {
        // Written directly, because SetDown(false) on the other button would be refused by its own
        // AllowAllUp test.
        other->down_ = false;
        other->Invalidate();
      }
    }
  }
  Invalidate();
}

void TSpeedButton::Click() {
  // Toggled before the inherited Click, so code run from there already reads the new Down().
  if (groupIndex_ != 0) SetDown(!down_);
  TGraphicControl::Click();
}

void TSpeedButton::Dispatch(TMessage& message) {
  // A quick second press is a press of its own, except on a down button of a
  // group, where it is a double click.
  if (message.Msg == WM_LBUTTONDBLCLK && !(groupIndex_ != 0 && down_)) message.Msg = WM_LBUTTONDOWN;
  if (press_.Follow(message, Width(), Height())) Invalidate();
  TGraphicControl::Dispatch(message);
}

void TSpeedButton::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  bool sunken = Pressed() || down_;
  if (!flat_) {
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(r);
  }
  if (!flat_ || sunken) {
    // Frame3D shrinks the rectangle it is given, so it works on a copy and r stays whole for
    // centring.
    TRect edge = r;
    if (flat_) {
      Frame3D(canvas, &edge, clBtnShadow, clBtnHighlight, 1);
    } else if (sunken) {
      Frame3D(canvas, &edge, cl3DDkShadow, clBtnHighlight, 1);
      Frame3D(canvas, &edge, clBtnShadow, clBtnFace, 1);
    } else {
      Frame3D(canvas, &edge, clBtnHighlight, cl3DDkShadow, 1);
      Frame3D(canvas, &edge, clBtnFace, clBtnShadow, 1);
    }
  }
  int shift = sunken ? 1 : 0;
  HDC dc = canvas->Handle();
  if (!dc) return;
  SelectObject(dc, Font()->Handle());
  AnsiString text = Caption();
  SIZE textSize{0, 0};
  if (!text.IsEmpty()) GetTextExtentPoint32A(dc, text.c_str(), text.Length(), &textSize);
  int glyphWidth = glyph_->Empty() ? 0 : glyph_->Width();
  int gap = glyphWidth && textSize.cx ? kGlyphSpacing : 0;
  // Centres glyph, gap and text as one block. At width 80 with a 16 pixel glyph and 30 pixel text,
  // x is (80 - 16 - 4 - 30) / 2 = 15 and the text starts at 35; sunken moves both by 1.
  int x = (r.Width() - glyphWidth - gap - textSize.cx) / 2 + shift;
  if (glyphWidth) {
    int y = (r.Height() - glyph_->Height()) / 2 + shift;
    if (Enabled()) {
      canvas->Draw(x, y, glyph_.get());
    } else {
      // Disabled, the glyph becomes a silhouette: each pixel that is not the transparent colour is
      // painted in the shadow colour.
      TColor skip = glyph_->TransparentColor();
      for (int gy = 0; gy < glyph_->Height(); ++gy)
        for (int gx = 0; gx < glyphWidth; ++gx)
          if (glyph_->Canvas()->Pixels(gx, gy) != skip) canvas->SetPixels(x + gx, y + gy, clBtnShadow);
    }
  }
  if (textSize.cx) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(Enabled() ? Font()->Color() : clGrayText));
    TextOutA(dc, x + glyphWidth + gap, (r.Height() - textSize.cy) / 2 + shift, text.c_str(), text.Length());
  }
}
