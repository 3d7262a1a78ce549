// TXPDateTimePicker: a flat, framed field for dates typed as digits and
// dashes. An edit window fills it, two pixels in from the top and left,
// leaving ten free at the right: digits, Backspace and the clipboard keys
// pass, ',', '-', '.', '/' and '\' become '-', every other typed character
// is refused. Keys sent to the control go to the edit; taking the focus
// selects the whole text. The text is the edit's; it is not checked to be a
// date, and pasting is not filtered.
#pragma once

#include "controls/xp/bordered.h"

class TXPDateTimePicker : public TCustomControl {
 public:
  explicit TXPDateTimePicker(TComponent* owner);
  ~TXPDateTimePicker() override;
  void WndProc(TMessage& message) override;
  // Null while the control has no window.
  HWND EditHandle() const { return edit_; }

 protected:
  void CreateParams(DWORD* style, DWORD* exStyle) override;

 private:
  void CreateEdit();
  void DestroyEdit();
  HFONT font_ = nullptr;
  HWND edit_ = nullptr;
};
