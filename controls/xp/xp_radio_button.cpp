/*
 * Draws the circle, disc and dot of a radio button from the client height; a disabled one gets a
 * paler-state outline and no disc.
 */
#include "controls/xp/xp_radio_button.h"

#include "controls/faces/antialiased_drawing.h"
#include "controls/faces/radio_button_face.h"
#include "controls/faces/xp_palette.h"

namespace {

constexpr int kCircleX = 7;
constexpr int kCircleRadius = 6;

}  // namespace

void TXPRadioButton::DrawImage(HDC dc, BoxState state, bool enabled) {
  int top = BoxTop(ClientHeight());
  // The centre lies one radius below the box top, so the circle reaches from top to top + 12.
  DrawAntialiasedCircle(dc, kCircleX, top + kCircleRadius, kCircleRadius,
                        enabled ? xp::kCheckOutline : xp::kDisabledOutline);
  if (enabled) DrawRadioDisc(dc, top, state);
}

void TXPRadioButton::DrawCheckMarker(HDC dc) { DrawRadioDot(dc, ClientHeight(), Enabled()); }
