/*
 * Paints the radio button from a single state: OnPaint chooses it, and DrawRound lays background,
 * circle, disc, dot and caption over one another. Later layers cover earlier ones, so their order
 * matters.
 */
#include "controls/xp_radio_button.h"

#include "controls/antialiased_drawing.h"
#include "controls/caption_text.h"
#include "controls/radio_button_face.h"
#include "controls/xp_palette.h"

namespace {

constexpr int kCircleX = 7;
constexpr int kCircleRadius = 6;

}  // namespace

TXPRadioButton::TXPRadioButton(TComponent* owner) : TOwnerDrawn<TRadioButton>(owner) {}

void TXPRadioButton::OnPaint(HDC dc) {
  // Checked from strongest to weakest: a disabled button ignores the pointer, and a pressed one
  // does not show as hot.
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

void TXPRadioButton::DrawNormal(HDC dc) { DrawRound(dc, static_cast<int>(BoxState::kNormal)); }
void TXPRadioButton::DrawHot(HDC dc) { DrawRound(dc, static_cast<int>(BoxState::kHot)); }
void TXPRadioButton::DrawPressed(HDC dc) { DrawRound(dc, static_cast<int>(BoxState::kPressed)); }
// -1 is no BoxState; DrawRound reads a negative state as disabled.
void TXPRadioButton::DrawDisabled(HDC dc) { DrawRound(dc, -1); }

void TXPRadioButton::DrawRound(HDC dc, int state) {
  RECT all{0, 0, ClientWidth(), ClientHeight()};
  HBRUSH background = BackgroundBrush();
  FillRect(dc, &all, background);
  // The brush is used for this one fill and released here, so repeated painting does not pile up
  // GDI objects.
  DeleteObject(background);
  int top = BoxTop(ClientHeight());
  DrawAntialiasedCircle(dc, kCircleX, top + kCircleRadius, kCircleRadius,
                        state < 0 ? xp::kDisabledOutline : xp::kCheckOutline);
  // The cast back to BoxState is reached only for real states; a disabled button shows the bare
  // background inside its circle.
  if (state >= 0) DrawRadioDisc(dc, top, static_cast<BoxState>(state));
  if (Checked()) DrawCheckMarker(dc);
  DrawCaption(dc);
}

void TXPRadioButton::DrawCheckMarker(HDC dc) { DrawRadioDot(dc, ClientHeight(), Enabled()); }

void TXPRadioButton::DrawCaption(HDC dc) { DrawBoxCaption(dc, this, Tracking().pressed() || Focused()); }
