// MDI frames and their children, and the window a form of its own is owned by.
#include "platform/vcl/core/application.h"
#include "platform/vcl/core/exception.h"
#include "platform/vcl/forms/form.h"
#include "platform/vcl/forms/mdi_activation.h"
#include "platform/vcl/forms/screen.h"

// The frame's client window: what its aligned controls leave.
class TMDIClient : public TWinControl {
 public:
  explicit TMDIClient(TForm* frame) : TWinControl(frame), frame_(frame) {
    SetParent(frame);
    SetAlign(alClient);
  }

 protected:
  void ClientResized() override {
    if (frame_) frame_->FitMaximizedChildren();
  }

 public:
  void Detach() { frame_ = nullptr; }

 protected:

 private:
  TForm* frame_;
};

namespace platform::vcl {

void MDIChildClicked(TWinControl* control) {
  TForm* frame = TForm::MDIFrame();
  if (!frame) return;
  // The outermost MDI child the control lies in.
  for (TWinControl* c = control; c; c = c->Parent()) {
    auto* form = dynamic_cast<TForm*>(c);
    if (form && form->FormStyle() == fsMDIChild) {
      frame->MDIActivate(form);
      return;
    }
  }
}

}  // namespace platform::vcl

TForm* TForm::MDIFrame() {
  TForm* main = Application->MainForm;
  return main && main->FormStyle() == fsMDIForm ? main : nullptr;
}

namespace {

// The form a form belongs to through its owner: an owning form, or the form an
// owning control sits on; null for a form owned by the application or nobody.
TForm* OwningForm(TForm* form) {
  for (TComponent* c = form->Owner(); c; c = c->Owner()) {
    if (auto* control = dynamic_cast<TControl*>(c)) {
      TForm* owner = GetParentForm(control);
      return owner == form ? nullptr : owner;
    }
  }
  return nullptr;
}

}  // namespace

HWND TForm::ParentWindowHandle() {
  if (formStyle_ != fsMDIChild) {
    if (Parent()) return TCustomControl::ParentWindowHandle();
    // A form of its own is owned by the form it belongs to, so that the window
    // system keeps it above that form and treats it as that form's dialog.
    TForm* owner = OwningForm(this);
    return owner && owner->HandleAllocated() ? owner->Handle() : nullptr;
  }
  TForm* frame = MDIFrame();
  if (!frame || frame == this) throw EInvalidOperation("Cannot create form. No MDI forms are currently active");
  return frame->ClientHandle();
}

HWND TForm::ClientHandle() {
  if (formStyle_ != fsMDIForm) return nullptr;
  if (!mdiClient_) mdiClient_ = new TMDIClient(this);
  return mdiClient_->Handle();
}

int TForm::MDIChildCount() const {
  int count = 0;
  while (MDIChildren(count)) ++count;
  return count;
}

TForm* TForm::MDIChildren(int index) const {
  if (!mdiClient_ || !mdiClient_->HandleAllocated() || index < 0) return nullptr;
  HWND client = mdiClient_->Handle();
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TForm* f = Screen->Forms(i);
    if (f->formStyle_ != fsMDIChild || !f->HandleAllocated() || GetParent(f->Handle()) != client) continue;
    if (index-- == 0) return f;
  }
  return nullptr;
}

void TForm::FitMaximizedChildren() {
  if (!mdiClient_) return;
  for (int i = 0; TForm* child = MDIChildren(i); ++i)
    if (child->windowState_ == wsMaximized)
      child->SetBounds(0, 0, mdiClient_->ClientWidth(), mdiClient_->ClientHeight());
}

void TForm::MDIActivate(TForm* child) {
  if (child == activeMDIChild_) return;
  TForm* old = activeMDIChild_;
  activeMDIChild_ = child;
  HWND oldHandle = old && old->HandleAllocated() ? old->Handle() : nullptr;
  HWND newHandle = child && child->HandleAllocated() ? child->Handle() : nullptr;
  auto wParam = reinterpret_cast<WPARAM>(oldHandle);
  auto lParam = reinterpret_cast<LPARAM>(newHandle);
  if (oldHandle) SendMessageA(oldHandle, WM_MDIACTIVATE, wParam, lParam);
  if (newHandle && activeMDIChild_ == child) SendMessageA(newHandle, WM_MDIACTIVATE, wParam, lParam);
}

void TForm::MDIChildGone(TForm* child) {
  if (child != activeMDIChild_) return;
  activeMDIChild_ = nullptr;
  // The next visible child takes over.
  for (int i = 0; TForm* next = MDIChildren(i); ++i) {
    if (next != child && next->Visible()) {
      MDIActivate(next);
      return;
    }
  }
}

// The frame's own part is gone before its controls are: the client must not
// lay out children through it while the windows go.
void TForm::DetachMdiClient() {
  if (mdiClient_) static_cast<TMDIClient*>(mdiClient_)->Detach();
}
