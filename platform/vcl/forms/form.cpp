#include "platform/vcl/forms/form.h"

#include <algorithm>
#include <utility>

#include "platform/vcl/core/application.h"
#include "platform/vcl/controls/checkbox.h"
#include "platform/vcl/core/exception.h"
#include "platform/vcl/core/held_components.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/forms/layout_check.h"
#include "platform/vcl/forms/modal_loops.h"
#include "platform/vcl/forms/screen.h"
#include "platform/vcl/forms/window_frame.h"

namespace {

int gModalLoops = 0;

// Posted by Release; the form frees itself when it arrives.
constexpr UINT kReleaseMessage = 0xB021;
constexpr int kDefaultWidth = 320;
constexpr int kDefaultHeight = 240;

}  // namespace

TForm::TForm(TComponent* owner) : TCustomControl(owner) {
  TControl::SetVisible(false);
  SetBounds(0, 0, kDefaultWidth, kDefaultHeight);
  Screen->AddForm(this);
}

TForm::~TForm() {
  DetachMdiClient();
  if (TMainMenu* menu = std::exchange(menu_, nullptr)) menu->AttachTo(nullptr);
  if (TForm* frame = MDIFrame(); frame && frame != this) frame->MDIChildGone(this);
  Screen->RemoveForm(this);
  if (Application->MainForm == this) Application->MainForm = nullptr;
}

void TForm::Created() {
  if (created_) return;
  created_ = true;
  if (OnCreate) OnCreate(this);
}

TRect TForm::FrameInsets() const {
  if (formStyle_ == fsMDIChild) return TRect{};
  int caption = GetSystemMetrics(SM_CYCAPTION);
  int frame = sizeable() ? GetSystemMetrics(SM_CXFRAME) : GetSystemMetrics(SM_CXDLGFRAME);
  switch (borderStyle_) {
    case bsNone: return TRect{};
    case bsToolWindow:
    case bsSizeToolWin: caption = caption * 3 / 4; break;
    default: break;
  }
  return TRect{frame, caption + frame + MenuStrip(), frame, frame};
}

// A window is made with the client area and the menu bar above it; an
// existing window is placed by its outer rectangle, whatever the host's frame
// and the menu bar add around the client area.
TRect TForm::WindowBounds() const {
  TRect f = FrameInsets();
  TRect client = Bounds(left_ + f.Left, top_ + f.Top, ClientWidth(), ClientHeight());
  if (!HandleAllocated()) {
    client.Top -= MenuStrip();
    return client;
  }
  HWND hwnd = const_cast<TForm*>(this)->Handle();
  RECT outer, inner;
  POINT origin{0, 0};
  ::GetWindowRect(hwnd, &outer);
  ::GetClientRect(hwnd, &inner);
  ::ClientToScreen(hwnd, &origin);
  return TRect{client.Left - (origin.x - outer.left), client.Top - (origin.y - outer.top),
               client.Right + (outer.right - origin.x - inner.right), client.Bottom + (outer.bottom - origin.y - inner.bottom)};
}

void TForm::CreateParams(DWORD* style, DWORD* exStyle) {
  if (formStyle_ == fsMDIChild) {
    *style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | (Enabled() ? 0 : WS_DISABLED);
    *exStyle = 0;
    return;
  }
  *exStyle = formStyle_ == fsStayOnTop ? WS_EX_TOPMOST : 0;
  switch (borderStyle_) {
    case bsNone: *style = WS_POPUP; break;
    case bsSingle: *style = WS_CAPTION | WS_BORDER; break;
    case bsDialog:
      *style = WS_POPUP | WS_CAPTION | WS_DLGFRAME;
      *exStyle |= WS_EX_DLGMODALFRAME;
      break;
    case bsToolWindow:
      *style = WS_CAPTION;
      *exStyle |= WS_EX_TOOLWINDOW;
      break;
    case bsSizeToolWin:
      *style = WS_CAPTION | WS_THICKFRAME;
      *exStyle |= WS_EX_TOOLWINDOW;
      break;
    default: *style = WS_CAPTION | WS_THICKFRAME; break;
  }
  *style |= WS_CLIPCHILDREN;
  if (borderIcons_ & biSystemMenu) *style |= WS_SYSMENU;
  if (borderStyle_ == bsSingle || borderStyle_ == bsSizeable) {
    if (borderIcons_ & biMinimize) *style |= WS_MINIMIZEBOX;
    if (borderIcons_ & biMaximize) *style |= WS_MAXIMIZEBOX;
  }
  if (!Enabled()) *style |= WS_DISABLED;
}

void TForm::CreateWnd() {
  ApplySizeLimits();
  if (formStyle_ == fsMDIForm) ClientHandle();
  if (menu_) menu_->AttachTo(this);
}

void TForm::ApplySizeLimits() {
  if (!HandleAllocated()) return;
  DWORD style = 0, exStyle = 0;
  CreateParams(&style, &exStyle);
  platform::vcl::FrameLook look;
  look.fixedSize = !sizeable();
  look.systemMenu = (style & WS_SYSMENU) != 0;
  look.minimizeBox = (style & WS_MINIMIZEBOX) != 0;
  look.maximizeBox = (style & WS_MAXIMIZEBOX) != 0;
  platform::vcl::ApplyFrame(Handle(), look, ClientWidth(), ClientHeight());
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  if (style == borderStyle_) return;
  int clientWidth = ClientWidth(), clientHeight = ClientHeight();
  borderStyle_ = style;
  ApplySizeLimits();
  // The client area keeps its size; the frame around it changes.
  SetClientWidth(clientWidth);
  SetClientHeight(clientHeight);
}

void TForm::SetBorderIcons(TBorderIcons icons) {
  borderIcons_ = icons;
  ApplySizeLimits();
}

void TForm::SetFormStyle(TFormStyle style) {
  formStyle_ = style;
  if (HandleAllocated())
    SetWindowPos(Handle(), style == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

TWindowState TForm::WindowState() const {
  if (formStyle_ == fsMDIChild || !HandleAllocated() || !Visible()) return windowState_;
  HWND hwnd = const_cast<TForm*>(this)->Handle();
  if (!IsWindowVisible(hwnd)) return windowState_;
  return IsIconic(hwnd) ? wsMinimized : IsZoomed(hwnd) ? wsMaximized : wsNormal;
}

void TForm::SetWindowState(TWindowState state) {
  windowState_ = state;
  if (formStyle_ == fsMDIChild) {
    if (TForm* frame = MDIFrame(); frame && Visible()) frame->FitMaximizedChildren();
    return;
  }
  if (!HandleAllocated() || !Visible()) return;
  ShowWindow(Handle(), state == wsMaximized ? SW_MAXIMIZE : state == wsMinimized ? SW_MINIMIZE : SW_RESTORE);
}

void TForm::SetActiveControl(TWinControl* control) {
  activeControl_ = control;
  if (control && HandleAllocated() && GetActiveWindow() == Handle() && control->CanFocus()) control->SetFocus();
}

void TForm::FocusChanged(TWinControl* control) { activeControl_ = control; }

namespace {

// Whether `wanted` lies among the controls inside `root`, at any depth.
bool Holds(TWinControl* root, const TWinControl* wanted) {
  for (int i = 0; i < root->ControlCount(); ++i) {
    auto* w = dynamic_cast<TWinControl*>(root->Controls(i));
    if (w && (w == wanted || Holds(w, wanted))) return true;
  }
  return false;
}

}  // namespace

void TForm::ControlDestroyed(TWinControl* control) {
  if (activeControl_ && (activeControl_ == control || Holds(control, activeControl_))) activeControl_ = nullptr;
}

void TForm::TextChanged() {}

void TForm::BoundsChanged() {
  // A fixed-size window takes its new size only once the old one is let go.
  ApplySizeLimits();
  TCustomControl::BoundsChanged();
}

void TForm::ApplyPosition() {
  int left = left_, top = top_;
  TForm* over = nullptr;
  switch (Position) {
    case poScreenCenter:
    case poDesktopCenter:
      left = (Screen->Width() - width_) / 2;
      top = (Screen->Height() - height_) / 2;
      break;
    case poMainFormCenter:
    case poOwnerFormCenter:
      over = Position == poOwnerFormCenter ? dynamic_cast<TForm*>(Owner()) : nullptr;
      if (!over) over = Application->MainForm;
      if (over && over != this && over->Visible()) {
        left = over->Left() + (over->Width() - width_) / 2;
        top = over->Top() + (over->Height() - height_) / 2;
      } else {
        left = (Screen->Width() - width_) / 2;
        top = (Screen->Height() - height_) / 2;
      }
      break;
    default: return;
  }
  SetBounds(std::max(left, 0), std::max(top, 0), width_, height_);
}

void TForm::VisibleChanged() {
  if (!Visible()) {
    if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
    if (formStyle_ == fsMDIChild)
      if (TForm* frame = MDIFrame()) frame->MDIChildGone(this);
    if (OnHide) OnHide(this);
    return;
  }
  Created();
  HWND hwnd = Handle();
  if (!hwnd) return;
  if (OnShow) OnShow(this);
  if (!Visible()) return;
  ApplyPosition();
  int command = windowState_ == wsMaximized ? SW_SHOWMAXIMIZED : windowState_ == wsMinimized ? SW_SHOWMINIMIZED : SW_SHOW;
  // A window already put on screen without activation (a notice) stays so;
  // what it showed while the form was hidden is painted again.
  if (command != SW_SHOW || !IsWindowVisible(hwnd))
    ShowWindow(hwnd, command);
  else
    InvalidateRect(hwnd, nullptr, TRUE);
  if (formStyle_ == fsMDIChild) {
    if (TForm* frame = MDIFrame()) {
      frame->FitMaximizedChildren();
      frame->MDIActivate(this);
    }
  }
  platform::vcl::CheckFormLayout(*this);
}

void TForm::Show() {
  SetVisible(true);
  if (HandleAllocated()) SetActiveWindow(Handle());
}

void TForm::Hide() { SetVisible(false); }

bool TForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TForm::Close() {
  if (modal_) {
    ModalResult = mrCancel;
    return;
  }
  // One close at a time: a request that arrives while this one asks its
  // question or runs its shut-down (in the loop of a box they show) is dropped.
  if (closing_) return;
  closing_ = true;
  if (!CloseQuery()) {
    closing_ = false;
    return;
  }
  TCloseAction action = caHide;
  if (OnClose) OnClose(this, action);
  if (action == caNone) {
    closing_ = false;
    return;
  }
  bool mainForm = Application->MainForm == this;
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    default: Release(); break;
  }
  // The main form's close ends the program: it takes no close after it.
  closing_ = mainForm;
  if (mainForm) Application->Terminate();
}

void TForm::CloseModal() {
  TCloseAction action = caNone;
  if (CloseQuery()) {
    action = caHide;
    if (OnClose) OnClose(this, action);
  }
  if (action == caNone) ModalResult = mrNone;
  if (action == caFree) Release();
}

void TForm::Release() {
  if (HWND hwnd = Handle()) PostMessageA(hwnd, kReleaseMessage, 0, 0);
}

int TForm::ShowModal() {
  if (Visible() || modal_ || !Enabled()) throw EInvalidOperation("Cannot make a visible window modal");
  if (GetCapture()) ReleaseCapture();
  HWND previous = GetActiveWindow();
  // The keyboard goes back to where it was once the form is gone.
  HWND previousFocus = GetFocus();
  // Every other form waits while this one is up.
  std::vector<HWND> disabled;
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TForm* f = Screen->Forms(i);
    if (f == this || !f->HandleAllocated() || !IsWindowVisible(f->Handle()) || !IsWindowEnabled(f->Handle())) continue;
    EnableWindow(f->Handle(), FALSE);
    disabled.push_back(f->Handle());
  }
  // A window the dialog blocks must not hide it: over a stay-on-top form it
  // opens top-most, whichever window it was opened from.
  const bool overTopMost = std::any_of(disabled.begin(), disabled.end(), [](HWND hwnd) {
    return (GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  });
  // The owner the form had before (the form it belongs to, or none) comes back
  // when it closes.
  const LONG_PTR owner = GetWindowLongPtrA(Handle(), GWLP_HWNDPARENT);
  struct Restore {
    TForm* form;
    std::vector<HWND>& disabled;
    HWND previous;
    HWND previousFocus;
    LONG_PTR owner;
    ~Restore() {
      --gModalLoops;
      Unhold(form);
      for (HWND hwnd : disabled)
        if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
      form->modal_ = false;
      if (form->Visible()) form->Hide();
      if (form->HandleAllocated()) {
        HWND hwnd = form->Handle();
        SetWindowLongPtrA(hwnd, GWLP_HWNDPARENT, IsWindow(reinterpret_cast<HWND>(owner)) ? owner : 0);
        // Top-most only while its owner was.
        HWND kept = GetWindow(hwnd, GW_OWNER);
        if (form->formStyle_ != fsStayOnTop && (GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) &&
            !(kept && (GetWindowLongPtrA(kept, GWL_EXSTYLE) & WS_EX_TOPMOST)))
          SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      }
      if (previous && IsWindow(previous) && IsWindowVisible(previous)) SetActiveWindow(previous);
      if (previousFocus && IsWindow(previousFocus) && IsWindowVisible(previousFocus) &&
          IsWindowEnabled(previousFocus) && (previousFocus == previous || IsChild(previous, previousFocus)))
        ::SetFocus(previousFocus);
    }
  } restore{this, disabled, previous, previousFocus, owner};
  ++gModalLoops;
  // Its owner may go while it runs (the form may be a local of the code
  // showing it): the owner then ends the loop instead of freeing the form.
  HoldWhileRunning(this, [this] {
    if (ModalResult == mrNone) ModalResult = mrCancel;
  });

  modal_ = true;
  ModalResult = mrNone;
  // While it is up the form is owned by the window it was opened from, so it
  // stays above that window (and is top-most over a top-most one).
  if (previous && previous != Handle()) SetWindowLongPtrA(Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(previous));
  if (overTopMost) SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Show();
  while (ModalResult == mrNone) {
    Application->HandleMessage();
    if (Application->Terminated()) ModalResult = mrCancel;
    if (ModalResult != mrNone) CloseModal();
  }
  return ModalResult;
}

int ModalLoopsRunning() { return gModalLoops; }

bool TForm::DialogKey(WORD key, TShiftState shift) {
  if (key == VK_TAB) {
    SelectNext(activeControl_, !(shift & ssShift), true);
    return true;
  }
  // Arrows move among the controls of the focused control's parent; a radio
  // button reached so is checked.
  if (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) {
    if (!activeControl_ || !activeControl_->Parent() || !activeControl_->CanFocus()) return false;
    TWinControl* next = activeControl_->Parent()->FindNextControl(activeControl_, key == VK_RIGHT || key == VK_DOWN, false);
    if (!next) return true;
    next->SetFocus();
    if (auto* radio = dynamic_cast<TRadioButton*>(next)) radio->SetChecked(true);
    return true;
  }
  // Enter clicks the focused button, else the Default one; Esc the Cancel one.
  if (key == VK_RETURN && activeControl_ && activeControl_->IsPushButton() && activeControl_->CanFocus()) {
    activeControl_->Click();
    return true;
  }
  std::vector<TWinControl*> controls;
  std::vector<TWinControl*> stack{this};
  while (!stack.empty()) {
    TWinControl* c = stack.back();
    stack.pop_back();
    for (int i = c->ControlCount() - 1; i >= 0; --i)
      if (auto* w = dynamic_cast<TWinControl*>(c->Controls(i))) stack.push_back(w);
    if (c == this || !c->CanFocus()) continue;
    if ((key == VK_RETURN && c->IsDefaultButton()) || (key == VK_ESCAPE && c->IsCancelButton())) {
      c->Click();
      return true;
    }
  }
  return false;
}

void TForm::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case CM_ACTIVATE:
      if (OnActivate) OnActivate(this);
      return;
    case CM_DEACTIVATE:
      if (OnDeactivate) OnDeactivate(this);
      return;
    case CM_MENUCHANGED:
      if (menu_) menu_->Rebuild();
      return;
    case WM_MDIACTIVATE:
      if (HandleAllocated() && reinterpret_cast<HWND>(message.LParam) == Handle()) Perform(CM_ACTIVATE, 0, 0);
      if (HandleAllocated() && reinterpret_cast<HWND>(message.WParam) == Handle()) Perform(CM_DEACTIVATE, 0, 0);
      break;
    case WM_COMMAND:
    case WM_INITMENUPOPUP:
      if (TMenuItem::DispatchMenuMessage(message.Msg, message.WParam, message.LParam)) return;
      break;
    case WM_ACTIVATE:
      if (LOWORD(message.WParam) != WA_INACTIVE) {
        Perform(CM_ACTIVATE, 0, 0);
        TWinControl* focus = activeControl_ && activeControl_->CanFocus() ? activeControl_
                                                                           : FindNextControl(nullptr, true, true);
        if (focus) {
          focus->SetFocus();
        } else if (GetFocus() != Handle()) {
          ::SetFocus(Handle());
        }
      } else {
        Perform(CM_DEACTIVATE, 0, 0);
      }
      message.Result = 0;
      return;
    case WM_SETFOCUS:
      TCustomControl::Dispatch(message);
      // The form's own window holds the keyboard only until the control that
      // had it inside the form takes it back (a view's grid, after a dialog).
      // A control that cannot take it back (hidden with its panel) is no
      // longer the form's active one: the form's keys are the form's own.
      if (HandleAllocated() && GetFocus() == Handle() && activeControl_ && activeControl_ != this) {
        if (activeControl_->CanFocus())
          activeControl_->SetFocus();
        else
          activeControl_ = nullptr;
      }
      return;
    case WM_CLOSE:
      Close();
      return;
    case kReleaseMessage:
      delete this;
      return;
  }
  TCustomControl::Dispatch(message);
}
