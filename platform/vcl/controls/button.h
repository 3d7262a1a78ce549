// Push buttons, and TButtonControl, the pressing behaviour shared with check
// boxes and radio buttons: the left button released over the control, or
// Space released while it has the focus, is a press.
#pragma once

#include "platform/vcl/controls/widget_control.h"

class TButtonControl : public TWidgetControl {
 public:
  explicit TButtonControl(TComponent* owner);
  void DefaultHandler(TMessage& message) override;

 protected:
  // The user pressed the control.
  virtual void Pressed() = 0;
  void StoreText(const AnsiString& text) override;
  void WidgetCreated() override;
  bool ColorFillsTextArea() const override { return false; }
  bool WantsKey(WORD) const override { return false; }

 private:
  void SetDown(bool down);
  bool down_ = false;
};

// Click sets the form's ModalResult to the button's (so a form shown modally
// ends with it unless OnClick sets it back), then runs OnClick.
class TButton : public TButtonControl {
 public:
  explicit TButton(TComponent* owner);
  bool Default() const { return default_; }
  void SetDefault(bool isDefault);
  bool Cancel = false;
  int ModalResult = 0;

  void Click() override;
  bool IsPushButton() const override { return true; }
  bool IsDefaultButton() const override { return default_; }
  bool IsCancelButton() const override { return Cancel; }

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void Pressed() override { Click(); }

 private:
  bool default_ = false;
};
