// TCheckBox and TRadioButton. Changing Checked, by the user or in code, runs
// OnClick (a radio button only as it becomes checked); checking a radio
// button unchecks the other radio buttons of the same parent.
#pragma once

#include "platform/vcl/controls/button.h"

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TButtonControl {
 public:
  explicit TCheckBox(TComponent* owner);
  bool Checked() const { return state_ == cbChecked; }
  void SetChecked(bool checked) { SetState(checked ? cbChecked : cbUnchecked); }
  TCheckBoxState State() const { return state_; }
  void SetState(TCheckBoxState state);
  // The user's presses step through the grayed state too.
  bool AllowGrayed = false;

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void WidgetCreated() override;
  void Pressed() override;

 private:
  TCheckBoxState state_ = cbUnchecked;
};

class TRadioButton : public TButtonControl {
 public:
  explicit TRadioButton(TComponent* owner);
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void WidgetCreated() override;
  void Pressed() override { SetChecked(true); }

 private:
  bool checked_ = false;
};
