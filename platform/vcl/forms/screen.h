// TScreen, the global Screen: the screen's size, the forms that exist, the
// active form and control, and a cursor shown over every window while set.
#pragma once

#include <vector>

#include "platform/vcl/controls/control.h"

class TForm;
class TWinControl;

class TScreen : public TComponent {
 public:
  TScreen() : TComponent(nullptr) {}
  int Width() const;
  int Height() const;
  TCursor Cursor() const { return cursor_; }
  // crDefault lets each window show its own cursor again.
  void SetCursor(TCursor cursor);
  TForm* ActiveForm() const;
  TWinControl* ActiveControl() const;
  int FormCount() const { return static_cast<int>(forms_.size()); }
  // Null outside 0..FormCount()-1.
  TForm* Forms(int index) const;

  // Kept by TForm's constructor and destructor.
  void AddForm(TForm* form);
  void RemoveForm(TForm* form);

 private:
  std::vector<TForm*> forms_;
  TCursor cursor_ = crDefault;
};

extern TScreen* Screen;
