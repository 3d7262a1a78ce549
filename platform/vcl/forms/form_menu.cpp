// A form's menu bar.
#include "platform/vcl/forms/form.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/window_frame.h"

void TForm::SetMenu(TMainMenu* menu) {
  if (menu == menu_) return;
  TMainMenu* old = menu_;
  menu_ = menu;
  // menu_ is already switched, so a Menu() call during the detach returns the new menu.
  if (old) old->AttachTo(nullptr);
  if (HandleAllocated() && !menu) ::SetMenu(Handle(), nullptr);
  if (menu) menu->AttachTo(this);
}

int TForm::MenuStrip() const {
  if (!menu_) return 0;
  if (HandleAllocated()) {
    if (int height = platform::vcl::MenuBarHeight(const_cast<TForm*>(this)->Handle())) return height;
  }
  // Before the window exists, or while its bar measures 0, the system metric stands in.
  return GetSystemMetrics(SM_CYMENU);
}
