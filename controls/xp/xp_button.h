// TXPButton: the push button of the dialogs, and TXPPushRadioButton, a radio
// button that looks like one and shows its checked state as the pressed
// face. Both keep their base class's behaviour (clicks, ModalResult,
// Default and Cancel; the group's exclusive checking).
#pragma once

#include <functional>

#include "controls/faces/button_faces.h"
#include "controls/xp/owner_drawn_button.h"

// Draws a caption in its rectangle in place of the control's own text.
using TDrawCaptionEvent = std::function<void(TObject* Sender, HDC hDC, RECT* pRect)>;

// The face for a state: disabled, then pressed, hot, Default, normal.
ButtonFace SelectButtonFace(bool enabled, bool pressed, bool hot, bool isDefault);

class TXPButton : public TOwnerDrawn<TButton> {
 public:
  explicit TXPButton(TComponent* owner);
  TDrawCaptionEvent OnDrawCaption;

  void DrawNormal(HDC dc) { DrawFace(dc, ButtonFace::kNormal); }
  void DrawDefault(HDC dc) { DrawFace(dc, ButtonFace::kDefault); }
  void DrawHot(HDC dc) { DrawFace(dc, ButtonFace::kHot); }
  void DrawPressed(HDC dc) { DrawFace(dc, ButtonFace::kPressed); }
  void DrawDisabled(HDC dc) { DrawFace(dc, ButtonFace::kDisabled); }
  // The caption in (4, 4, W - 4, H - 4): OnDrawCaption's, else the text on one
  // line, centred, with an ellipsis when it does not fit; nothing without room.
  virtual void DrawCaption(HDC dc);

 protected:
  // The face, then the focus rectangle while pressed or focused.
  void OnPaint(HDC dc) override;
  bool DoubleClickPresses() const override { return true; }

 private:
  void DrawFace(HDC dc, ButtonFace face);
};

class TXPPushRadioButton : public TOwnerDrawn<TRadioButton> {
 public:
  explicit TXPPushRadioButton(TComponent* owner);
  TDrawCaptionEvent OnDrawCaption;

  void DrawNormal(HDC dc) { DrawFace(dc, ButtonFace::kNormal); }
  void DrawHot(HDC dc) { DrawFace(dc, ButtonFace::kHot); }
  void DrawPressed(HDC dc) { DrawFace(dc, ButtonFace::kPressed); }
  void DrawDisabled(HDC dc) { DrawFace(dc, ButtonFace::kDisabled); }
  void DrawCaption(HDC dc);

 protected:
  // Pressed also while checked; no focus look.
  void OnPaint(HDC dc) override;

 private:
  void DrawFace(HDC dc, ButtonFace face);
};
