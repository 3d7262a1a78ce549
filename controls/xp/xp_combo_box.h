// TXPComboBox: a bordered combo box that paints its own flat drop button
// over the one the widget draws, in three states: normal, hot while the
// pointer is over the control, pressed while the left button is held. Its
// list, editing and events are TComboBox's. A double click counts as two
// presses.
#pragma once

#include "controls/xp/bordered.h"
#include "controls/faces/combo_button_face.h"

class TXPComboBox : public TBordered<TComboBox> {
 public:
  explicit TXPComboBox(TComponent* owner);
  void WndProc(TMessage& message) override;
  ComboButtonState ButtonState() const { return buttonState_; }

 protected:
  // The drop button (the widget's own face lies under it).
  virtual void OnPaint(HDC dc);
  void PaintFace(HDC dc) override { OnPaint(dc); }

 private:
  bool hot_ = false;
  ComboButtonState buttonState_ = ComboButtonState::kNormal;
};
