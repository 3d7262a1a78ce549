/*
 * Maps window handles to control objects and turns window messages into control behaviour: focus,
 * keys, mouse, painting, layout and tab order. ControlWindowProc finds the control through
 * Registry and calls its WndProc; Dispatch then sorts messages by kind and passes what it does not
 * finish to DefaultHandler. Controls without a window live inside a windowed parent, which finds
 * them by position, forwards mouse messages in their coordinates and paints them on its own DC. A
 * child's window is made only once its parent has one, and handle_ is set while the window is
 * being created, not from the creating call's result.
 */
#include "platform/vcl/controls/wincontrol.h"

#include "platform/vcl/controls/other_programs.h"
#include "platform/win/desktop/other_programs_filter.h"

#include <algorithm>
#include <unordered_map>

#include "platform/vcl/core/application.h"
#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/forms/form.h"
#include "platform/vcl/forms/hint.h"
#include "platform/vcl/forms/mdi_activation.h"

LRESULT CALLBACK ControlWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

namespace {

constexpr char kWindowClass[] = "KxFormControl";

// Allocated once and not deleted, so lookups still work while static objects are destroyed at
// exit. An entry lasts from WM_NCCREATE until WM_NCDESTROY, or until the control's destructor
// removes it earlier.
std::unordered_map<HWND, TWinControl*>& Registry() {
  static auto* controls = new std::unordered_map<HWND, TWinControl*>;
  return *controls;
}

// The controls that take some messages from other programs (other_programs.h).
struct OtherProgramsTake {
  // May be empty when the control takes only operations; the filter lambda tests it before
  // calling.
  TOtherProgramsFilter messages;
  DWORD operations;
};
// Keyed by control rather than by window, so an entry outlives a window that is destroyed and made
// again. The control's destructor erases it.
std::unordered_map<const TWinControl*, OtherProgramsTake>& OtherProgramsFilters() {
  static auto* filters = new std::unordered_map<const TWinControl*, OtherProgramsTake>;
  return *filters;
}

// The character a handled dialog key would type next; it is dropped.
char gSwallowedChar = 0;

bool IsArrowKey(WORD key) { return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN; }

char CharOfDialogKey(WORD key) {
  switch (key) {
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return '\x1b';
    case VK_TAB: return '\t';
  }
  // Arrow keys land here: they type no character, so nothing needs dropping after them.
  return 0;
}

// The range ends at WM_MBUTTONDBLCLK, so wheel messages, numbered just above it, are not routed as
// mouse messages and go to DefaultHandler.
bool IsMouseMessage(UINT msg) { return msg >= WM_MOUSEFIRST && msg <= WM_MBUTTONDBLCLK; }
// Double-clicks count as presses because the window class has CS_DBLCLKS: the second press arrives
// as a DBLCLK message in place of a DOWN one, and it must take the capture as well.
bool IsButtonDown(UINT msg) {
  return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN || msg == WM_LBUTTONDBLCLK ||
         msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
}
bool IsButtonUp(UINT msg) { return msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP; }

// A canvas on a control's window outside painting: the DC is taken when
// first drawn on and given back by FreeDeviceContexts.
class ControlCanvas : public TCanvas {
 public:
  explicit ControlCanvas(TControl* control) : control_(control) {}
  ~ControlCanvas() override { Free(); }

  // window_ is set only for a DC taken by CreateHandle. A lent paint DC leaves it null, so Free
  // never releases a DC that belongs to BeginPaint.
  void Free() {
    if (!window_) return;
    HDC dc = Handle();
    SetHandle(nullptr);
    ReleaseDC(window_, dc);
    window_ = nullptr;
    std::erase(Taken(), this);
  }
  // Painting hands in its own DC (or null when done).
  void UsePaintDC(HDC dc) {
    // Gives back a DC taken outside painting first; overwriting the handle would leak it.
    Free();
    SetHandle(dc);
  }
  // The canvases now holding a DC from GetDC: CreateHandle adds to it and Free removes, so
  // FreeDeviceContexts can reach them without knowing the controls.
  static std::vector<ControlCanvas*>& Taken() {
    static auto* taken = new std::vector<ControlCanvas*>;
    return *taken;
  }

 protected:
  // A windowed control draws on its own window, any other control on its parent's. With no window
  // to draw on, the canvas is left without a handle.
  void CreateHandle() override {
    TWinControl* window = dynamic_cast<TWinControl*>(control_);
    TPoint origin{0, 0};
    if (!window) {
      window = control_->Parent();
      origin = TPoint{control_->Left(), control_->Top()};
    }
    // Asks HandleAllocated rather than Handle(), so drawing on a canvas does not itself create a
    // window.
    if (!window || !window->HandleAllocated()) return;
    HDC dc = GetDC(window->Handle());
    if (!dc) return;
    if (window != control_) {
      // Makes the control's corner the origin and cuts off drawing outside it. For a 50x30 control
      // at (20,10), its (0,0) falls on the window's (20,10) and clipping ends at (70,40). The
      // shift must come first, because the clip rectangle is given in shifted coordinates.
      SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
      IntersectClipRect(dc, 0, 0, control_->Width(), control_->Height());
    }
    window_ = window->Handle();
    SetHandle(dc);
    Taken().push_back(this);
  }

 private:
  TControl* control_;
  HWND window_ = nullptr;
};

// Lends a paint DC to a control's canvas for as long as it lives, also when
// painting throws.
class PaintDCLoan {
 public:
  // The cast is unchecked: canvas must be a ControlCanvas, as the ones made by TCustomControl and
  // TGraphicControl are.
  PaintDCLoan(TCanvas* canvas, HDC dc) : canvas_(static_cast<ControlCanvas*>(canvas)) { canvas_->UsePaintDC(dc); }
  ~PaintDCLoan() { canvas_->UsePaintDC(nullptr); }
  // A copy would end the loan a second time, and possibly too early.
  PaintDCLoan(const PaintDCLoan&) = delete;
  PaintDCLoan& operator=(const PaintDCLoan&) = delete;

 private:
  ControlCanvas* canvas_;
};

// Pairs BeginPaint with EndPaint on early returns and exceptions too.
struct PaintScope {
  HWND hwnd;
  // Must stay declared before dc: members are initialized in order, and BeginPaint fills ps while
  // dc is being initialized. The other way round, ps{} would wipe the result.
  PAINTSTRUCT ps{};
  HDC dc;
  explicit PaintScope(HWND h) : hwnd(h), dc(BeginPaint(h, &ps)) {}
  ~PaintScope() { EndPaint(hwnd, &ps); }
};

// Runs before each window is made but registers once. If RegisterClassA fails, registered stays
// false and the next window tries again.
void RegisterWindowClass() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ControlWindowProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = kWindowClass;
  registered = RegisterClassA(&wc) != 0;
  SetOtherProgramsFilter(kWindowClass, [](HWND hwnd, UINT msg, WPARAM wParam) {
    // FromHandle may give null for an unknown window; that finds no entry, since
    // TakeFromOtherPrograms refuses a null control.
    const auto take = OtherProgramsFilters().find(TWinControl::FromHandle(hwnd));
    return take != OtherProgramsFilters().end() && take->second.messages && take->second.messages(msg, wParam);
  });
  SetOtherProgramsOperations(kWindowClass, [](HWND hwnd) {
    const auto take = OtherProgramsFilters().find(TWinControl::FromHandle(hwnd));
    return take != OtherProgramsFilters().end() ? take->second.operations : DWORD{0};
  });
}

}  // namespace

LRESULT CALLBACK ControlWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWinControl* control = TWinControl::FromHandle(hwnd);
  // The first message that carries the creation parameter, which CreateHandle sets to the control.
  // Binding here lets the remaining creation messages reach the control; any that come earlier get
  // default handling.
  if (!control && msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    control = cs ? static_cast<TWinControl*>(cs->lpCreateParams) : nullptr;
    if (control) {
      control->handle_ = hwnd;
      Registry()[hwnd] = control;
    }
  }
  if (!control) return DefWindowProcA(hwnd, msg, wParam, lParam);
  TMessage message{msg, wParam, lParam, 0};
  try {
    control->WndProc(message);
  } catch (...) {
    // An exception must not unwind into the system code that called this procedure, so it ends
    // here and the message returns whatever Result was set so far.
    Application->HandleException(control);
  }
  // The last message a window gets, so the link is cut only after the control has handled it.
  // handle_ is cleared only if it still names this window.
  if (msg == WM_NCDESTROY) {
    Registry().erase(hwnd);
    if (control->handle_ == hwnd) control->handle_ = nullptr;
  }
  return message.Result;
}

// Ends because Free takes the canvas off the list each time.
void FreeDeviceContexts() {
  while (!ControlCanvas::Taken().empty()) ControlCanvas::Taken().back()->Free();
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

// The order matters: leave the forms and the parent, drop the registry entry, delete the children,
// and destroy the window last.
TWinControl::~TWinControl() {
  OtherProgramsFilters().erase(this);
  // The forms around it forget it, and whatever inside it had the keyboard.
  for (TControl* c = Parent(); c; c = c->Parent())
    if (auto* form = dynamic_cast<TForm*>(c)) form->ControlDestroyed(this);
  // Leave the parent while still a TWinControl, so its tab order lets go too.
  if (Parent()) Parent()->RemoveControl(this);
  // From here on, messages for this window find no control and get default handling. DestroyWindow
  // below sends several, and they must not reach an object that is half destroyed; for the same
  // reason DestroyWnd is not called from this path.
  if (handle_) Registry().erase(handle_);
  DestroyComponents();
  while (!controls_.empty()) delete controls_.back();
  if (handle_) {
    HWND hwnd = handle_;
    handle_ = nullptr;
    DestroyWindow(hwnd);
  }
}

TWinControl* TWinControl::FromHandle(HWND hwnd) {
  auto it = Registry().find(hwnd);
  return it == Registry().end() ? nullptr : it->second;
}

// Makes the window on first use. The result can still be null, when creation fails or the parent
// has no window.
HWND TWinControl::Handle() {
  if (!handle_) CreateHandle();
  return handle_;
}

void TWinControl::CreateHandle() {
  if (handle_) return;
  if (Parent()) {
    // Making the parent's window makes the children's.
    Parent()->Handle();
    // If the parent's window was just made, this control's came with it and the work is done. If
    // the parent already had one, only this window is still to be made.
    if (handle_ || !Parent()->HandleAllocated()) return;
  }
  RegisterWindowClass();
  DWORD style = 0, exStyle = 0;
  CreateParams(&style, &exStyle);
  TRect b = WindowBounds();
  // The returned handle is ignored: passing this as the last argument lets ControlWindowProc set
  // handle_ during WM_NCCREATE. A handle_ that is still null afterwards means creation failed.
  CreateWindowExA(exStyle, kWindowClass, GetText().c_str(), style, b.Left, b.Top, b.Width(), b.Height(),
                  ParentWindowHandle(), nullptr, nullptr, this);
  if (!handle_) return;
  CreateWnd();
  // Walks a copy, because making a window runs overridable code that may add or remove controls.
  for (TControl* c : std::vector<TControl*>(controls_))
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->CreateHandle();
  // Later controls lie above earlier ones.
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->handle_)
      SetWindowPos(w->handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// handle_ is not cleared here; ControlWindowProc does that on WM_NCDESTROY, after WM_DESTROY has
// led to DestroyWnd.
void TWinControl::DestroyHandle() {
  if (handle_) DestroyWindow(handle_);
}

void TWinControl::CreateParams(DWORD* style, DWORD* exStyle) {
  *style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  // The window starts out in the state kept so far; later changes reach it through VisibleChanged
  // and EnabledChanged.
  if (Visible()) *style |= WS_VISIBLE;
  if (!Enabled()) *style |= WS_DISABLED;
  if (TabStop) *style |= WS_TABSTOP;
  *exStyle = 0;
}

TRect TWinControl::WindowBounds() const { return BoundsRect(); }

TControl* TWinControl::Controls(int index) const {
  return index >= 0 && index < ControlCount() ? controls_[static_cast<size_t>(index)] : nullptr;
}

void TWinControl::InsertControl(TControl* control) {
  if (!control || control->Parent() == this) return;
  controls_.push_back(control);
  auto* window = dynamic_cast<TWinControl*>(control);
  if (window) tabOrder_.push_back(window);
  control->parent_ = this;
  // When this control has a window, the child's existing window moves into it or a new one is made
  // at once. Otherwise the child waits for this control's CreateHandle.
  if (window && handle_) {
    if (window->handle_) {
      ::SetParent(window->handle_, handle_);
    } else {
      window->CreateHandle();
    }
  }
  if (control->Align() != alNone) AlignControls();
  control->Invalidate();
}

// Only unlinks the control; it is not deleted.
void TWinControl::RemoveControl(TControl* control) {
  if (!control || control->Parent() != this) return;
  control->Invalidate();
  std::erase(controls_, control);
  if (auto* window = dynamic_cast<TWinControl*>(control)) std::erase(tabOrder_, window);
  // The control held the mouse after a press. Forgetting it keeps later mouse messages from going
  // to a control that has left or is being destroyed.
  if (mouseControl_ == control) {
    mouseControl_ = nullptr;
    ReleaseCapture();
  }
  control->parent_ = nullptr;
  if (control->Align() != alNone) AlignControls();
}

// Searches from the last control back, since later ones are painted on top. Windowed children are
// skipped because they get their own mouse messages. Right and bottom edges are outside: Left 10
// with Width 20 covers x from 10 to 29. Disabled controls are still found.
TControl* TWinControl::GraphicControlAt(TPoint p) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    if (dynamic_cast<TWinControl*>(c) || !c->Visible()) continue;
    if (p.x >= c->Left() && p.y >= c->Top() && p.x < c->Left() + c->Width() && p.y < c->Top() + c->Height()) return c;
  }
  return nullptr;
}

bool TWinControl::Focused() const { return handle_ && GetFocus() == handle_; }

// One hidden or disabled ancestor is enough to refuse the focus.
bool TWinControl::CanFocus() const {
  for (const TWinControl* c = this; c; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

void TWinControl::SetFocus() {
  if (!CanFocus()) return;
  if (HWND hwnd = Handle()) ::SetFocus(hwnd);
}

int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  const auto& order = Parent()->tabOrder_;
  auto it = std::find(order.begin(), order.end(), this);
  return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

void TWinControl::SetTabOrder(int order) {
  if (!Parent()) return;
  auto& list = Parent()->tabOrder_;
  // Taken out before clamping, so the limit counts only the others: among three siblings, an order
  // of 9 becomes 2, the last place.
  std::erase(list, this);
  order = std::clamp(order, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + order, this);
}

// Depth first: a control comes directly before its own descendants, giving one flat order for the
// whole tree below this control.
void TWinControl::TabList(std::vector<TWinControl*>* out) const {
  for (TWinControl* c : tabOrder_) {
    out->push_back(c);
    c->TabList(out);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool forward, bool checkTabStop) const {
  std::vector<TWinControl*> list;
  TabList(&list);
  if (list.empty()) return nullptr;
  int n = static_cast<int>(list.size());
  auto at = std::find(list.begin(), list.end(), current);
  // When current is not in the list, start is chosen so the first step lands on an end. With three
  // controls, forward starts at 2 and steps to 0; backward starts at 0 and steps to 2.
  int start = at == list.end() ? (forward ? n - 1 : 0) : static_cast<int>(at - list.begin());
  for (int step = 1; step <= n; ++step) {
    // The extra + n) % n keeps the index from going negative, as % keeps the sign of its left
    // operand: from 0 back by 1 of 3 gives -1, then 2.
    int i = ((start + (forward ? step : -step)) % n + n) % n;
    TWinControl* c = list[static_cast<size_t>(i)];
    // The search wraps round to current itself, which is no answer; if nothing else qualifies the
    // result is null.
    if (c == current) continue;
    if (c->CanFocus() && (!checkTabStop || c->TabStop)) return c;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool forward, bool checkTabStop) {
  if (TWinControl* next = FindNextControl(current, forward, checkTabStop)) next->SetFocus();
}

void TWinControl::BoundsChanged() {
  if (handle_) {
    TRect b = WindowBounds();
    // MoveWindow sends WM_SIZE and WM_MOVE before it returns. The flag stops Dispatch from writing
    // those values back into the bounds that are just being applied.
    syncingBounds_ = true;
    MoveWindow(handle_, b.Left, b.Top, b.Width(), b.Height(), TRUE);
    syncingBounds_ = false;
  }
  AlignControls();
}

void TWinControl::AlignControls() {
  // Setting a child's bounds can lead back here; the nested call returns and the outer pass
  // finishes the layout.
  if (aligning_) return;
  aligning_ = true;
  TRect r = ClientRect();
  // Each group takes its strip from what the earlier ones left. In a 200x100 client area, a top
  // control 20 high gets 200x20, a left one 50 wide then gets 50x80 at (0,20), and the client
  // control gets 150x80 at (50,20).
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (TControl* c : std::vector<TControl*>(controls_)) {
      if (!c->Visible() || c->Align() != align) continue;
      switch (align) {
        case alTop:
          c->SetBounds(r.Left, r.Top, r.Width(), c->Height());
          // Height is read again after SetBounds, so the strip removed matches the height the
          // control actually has now.
          r.Top += c->Height();
          break;
        case alBottom:
          c->SetBounds(r.Left, r.Bottom - c->Height(), r.Width(), c->Height());
          r.Bottom -= c->Height();
          break;
        case alLeft:
          c->SetBounds(r.Left, r.Top, c->Width(), r.Height());
          r.Left += c->Width();
          break;
        case alRight:
          c->SetBounds(r.Right - c->Width(), r.Top, c->Width(), r.Height());
          r.Right -= c->Width();
          break;
        // r is not reduced, so several alClient controls get the same rectangle and overlap.
        default: c->SetBounds(r.Left, r.Top, r.Width(), r.Height()); break;
      }
    }
  }
  aligning_ = false;
}

void TWinControl::Invalidate() {
  if (handle_) InvalidateRect(handle_, nullptr, TRUE);
}

void TWinControl::Update() {
  if (handle_) UpdateWindow(handle_);
}

void TWinControl::BringToFront() {
  TControl::BringToFront();
  if (handle_) SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TWinControl::SendToBack() {
  TControl::SendToBack();
  if (handle_) SetWindowPos(handle_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TWinControl::StoreText(const AnsiString& text) {
  TControl::StoreText(text);
  if (handle_) SetWindowTextA(handle_, text.c_str());
}

void TWinControl::VisibleChanged() {
  // SW_SHOWNA shows the window without activating it, so making a control visible does not take
  // the keyboard.
  if (handle_) ShowWindow(handle_, Visible() ? SW_SHOWNA : SW_HIDE);
}

void TWinControl::EnabledChanged() {
  if (handle_) EnableWindow(handle_, Enabled() ? TRUE : FALSE);
}

// Cases that return have finished the message; those that break still go on to DefaultHandler at
// the end.
void TWinControl::Dispatch(TMessage& message) {
  UINT msg = message.Msg;
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      HandleKeyDown(message);
      return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      HandleKeyUp(message);
      return;
    case WM_CHAR:
      HandleChar(message);
      return;
    case WM_SETFOCUS:
      // Every form around the control remembers it (a view's form inside the
      // frame, and the frame), so that each gives the keyboard back to it.
      for (TControl* c = Parent(); c; c = c->Parent())
        if (auto* form = dynamic_cast<TForm*>(c)) form->FocusChanged(this);
      if (OnEnter) OnEnter(this);
      break;
    case WM_KILLFOCUS:
      if (OnExit) OnExit(this);
      break;
    case WM_SIZE:
      // Only a window without a parent control takes its size from the system, for instance when
      // the user drags its border. A child's size comes from its bounds through BoundsChanged.
      if (!syncingBounds_ && !Parent()) {
        TRect f = FrameInsets();
        // The message gives the client size, so the frame is added: a client width of 300 with
        // insets of 4 on both sides makes width_ 308.
        width_ = LOWORD(message.LParam) + f.Left + f.Right;
        height_ = HIWORD(message.LParam) + f.Top + f.Bottom;
        AlignControls();
        Resize();
      }
      ClientResized();
      break;
    case WM_MOVE:
      if (!syncingBounds_ && !Parent()) {
        TRect f = FrameInsets();
        // The position is that of the client area and can be negative on a multi-monitor desktop,
        // hence the signed cast: a low word of 0xFFF8 is -8, not 65528.
        left_ = static_cast<SHORT>(LOWORD(message.LParam)) - f.Left;
        top_ = static_cast<SHORT>(HIWORD(message.LParam)) - f.Top;
      }
      break;
    case WM_PAINT:
      Paint(message);
      return;
    case WM_ERASEBKGND:
      // Reports the background as erased, since Paint fills it; filling it twice would flicker.
      message.Result = 1;
      return;
    case WM_SETCURSOR:
      if (LOWORD(message.LParam) == HTCLIENT) {
        // A control without a window of its own shows its cursor over it.
        TCursor cursor = Cursor();
        POINT p;
        // WParam names the window under the mouse, which may be a child passing the message up.
        // Graphic controls are looked for only when it is this window itself.
        bool over = handle_ && reinterpret_cast<HWND>(message.WParam) == handle_;
        if (over && GetCursorPos(&p) && ::ScreenToClient(handle_, &p))
          if (TControl* graphic = GraphicControlAt(TPoint{p.x, p.y}); graphic && graphic->Cursor() != crDefault)
            cursor = graphic->Cursor();
        if (cursor != crDefault) {
          ::SetCursor(CursorHandle(cursor));
          // TRUE tells the system the cursor is set. With crDefault the message goes on to
          // DefaultHandler, which uses the class arrow.
          message.Result = TRUE;
          return;
        }
      }
      break;
    case WM_DESTROY:
      DestroyWnd();
      break;
    case WM_MOUSELEAVE:
      platform::vcl::MouseLeftWindow(this);
      break;
    case WM_CONTEXTMENU: {
      TPoint screen{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
      // A position of (-1,-1) means the menu was asked for by keyboard, so no graphic control is
      // searched for under the mouse.
      TControl* graphic = screen.x == -1 && screen.y == -1 ? nullptr : GraphicControlAt(ScreenToClient(screen));
      // The graphic control is asked first, then this one. If neither shows a menu, default
      // handling passes the request to the parent window.
      if ((graphic && graphic->ContextMenu(screen)) || ContextMenu(screen)) {
        message.Result = 1;
        return;
      }
      break;
    }
    default:
      if (IsMouseMessage(msg)) {
        if (IsButtonDown(msg)) platform::vcl::MDIChildClicked(this);
        // The window's own handling follows, as for any message to it (a
        // right button released asks for the context menu).
        if (RouteToGraphicControl(message)) {
          DefaultHandler(message);
        } else {
          TControl::Dispatch(message);
        }
        return;
      }
  }
  DefaultHandler(message);
}

void TWinControl::DefaultHandler(TMessage& message) {
  if (handle_) message.Result = DefWindowProcA(handle_, message.Msg, message.WParam, message.LParam);
}

// True means the message belonged to a graphic control, even if that control is disabled and
// ignores it; the caller then skips this window's own mouse events.
bool TWinControl::RouteToGraphicControl(TMessage& message) {
  TControl* target = mouseControl_;
  int x = GET_X_LPARAM(message.LParam), y = GET_Y_LPARAM(message.LParam);
  if (!target) {
    target = GraphicControlAt(TPoint{x, y});
    if (!target) return false;
    if (!target->Enabled()) return true;
    if (IsButtonDown(message.Msg)) {
      // Until release, later mouse messages go to this control wherever the mouse is; the capture
      // keeps them coming when it leaves the window.
      mouseControl_ = target;
      SetCapture(handle_);
    }
  }
  // WParam lists the buttons still down. With left and right both pressed, releasing one keeps the
  // target until the other is up too. The state is cleared before the control's handler runs.
  if (IsButtonUp(message.Msg) && (message.WParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0) {
    mouseControl_ = nullptr;
    ReleaseCapture();
  }
  // Moves the point into the control's coordinates: (25,14) over a control at (20,10) arrives as
  // (5,4). During a drag the values may be negative and survive as signed 16-bit words.
  target->Perform(message.Msg, message.WParam,
                  MAKELPARAM(static_cast<WORD>(x - target->Left()), static_cast<WORD>(y - target->Top())));
  return true;
}

void TWinControl::HandleKeyDown(TMessage& message) {
  // Only the character of the latest key press may be dropped; a leftover from an earlier dialog
  // key must not swallow a real one.
  gSwallowedChar = 0;
  WORD key = static_cast<WORD>(message.WParam);
  TShiftState shift = KeyShiftState();
  TForm* form = GetParentForm(this);
  // Dialog keys come before OnKeyDown: a form's Default button takes Enter.
  if ((CharOfDialogKey(key) || IsArrowKey(key)) && !(shift & (ssCtrl | ssAlt)) && !KeepsDialogKey(key) && form &&
      static_cast<TWinControl*>(form)->DialogKey(key, shift)) {
    gSwallowedChar = CharOfDialogKey(key);
    return;
  }
  // The form sees the key before the control does. The form != this test keeps its handler from
  // running twice when the form itself has the focus.
  if (form && form != this && form->KeyPreview && form->OnKeyDown) form->OnKeyDown(form, key, shift);
  if (key) KeyDown(key, shift);
  // A handler ends the key by setting it to 0; one changed to another key goes on as that key
  // through WParam.
  if (!key) return;
  message.WParam = key;
  DefaultHandler(message);
}

// Whether the control wants this key for itself rather than for dialog navigation. WM_GETDLGCODE
// can claim arrows and Tab separately; Enter and Escape are kept only through WantsKey or
// DLGC_WANTALLKEYS.
bool TWinControl::KeepsDialogKey(WORD key) {
  if (WantsKey(key)) return true;
  LRESULT code = Perform(WM_GETDLGCODE, key, 0);
  if (code & DLGC_WANTALLKEYS) return true;
  if (IsArrowKey(key)) return code & DLGC_WANTARROWS;
  return key == VK_TAB && (code & DLGC_WANTTAB);
}

void TWinControl::KeyDown(WORD& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(WORD& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::HandleKeyUp(TMessage& message) {
  WORD key = static_cast<WORD>(message.WParam);
  TShiftState shift = KeyShiftState();
  TForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview && form->OnKeyUp) form->OnKeyUp(form, key, shift);
  if (key) KeyUp(key, shift);
  if (!key) return;
  message.WParam = key;
  DefaultHandler(message);
}

void TWinControl::HandleChar(TMessage& message) {
  char c = static_cast<char>(message.WParam);
  // The key press was already used as a dialog key, so its character is dropped once: after Enter
  // has been handled, the '\r' that follows does not reach OnKeyPress.
  if (gSwallowedChar && c == gSwallowedChar) {
    gSwallowedChar = 0;
    return;
  }
  TForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview && form->OnKeyPress) form->OnKeyPress(form, c);
  if (c) KeyPress(c);
  if (!c) return;
  // Through BYTE, because char may be signed: 0xE9 would otherwise be widened as -23 instead of
  // 233.
  message.WParam = static_cast<BYTE>(c);
  DefaultHandler(message);
}

// Paints from back to front: the background color, the control's own drawing, then graphic
// controls in list order, so later ones cover earlier ones.
void TWinControl::Paint(TMessage& message) {
  PaintScope paint(handle_);
  message.Result = 0;
  if (!paint.dc) return;
  HBRUSH background = CreateSolidBrush(ColorToRGB(Color()));
  FillRect(paint.dc, &paint.ps.rcPaint, background);
  DeleteObject(background);
  PaintWindow(paint.dc);
  for (TControl* c : std::vector<TControl*>(controls_)) {
    auto* graphic = dynamic_cast<TGraphicControl*>(c);
    if (!graphic || !graphic->Visible()) continue;
    RECT bounds = graphic->BoundsRect().ToRECT(), overlap;
    if (!IntersectRect(&overlap, &bounds, &paint.ps.rcPaint)) continue;
    // The shift and clip for one control must be undone before the next; otherwise the clip
    // regions would intersect and later controls would vanish.
    int saved = SaveDC(paint.dc);
    SetViewportOrgEx(paint.dc, graphic->Left(), graphic->Top(), nullptr);
    IntersectClipRect(paint.dc, 0, 0, graphic->Width(), graphic->Height());
    graphic->PaintOn(paint.dc);
    RestoreDC(paint.dc, saved);
  }
}

TCustomControl::TCustomControl(TComponent* owner)
    : TWinControl(owner), canvas_(std::make_unique<ControlCanvas>(this)) {}

TCustomControl::~TCustomControl() = default;

void TCustomControl::Paint() {
  if (OnPaint) OnPaint(this);
}

void TCustomControl::PaintWindow(HDC dc) {
  PaintDCLoan loan(canvas_.get(), dc);
  Paint();
}

TGraphicControl::TGraphicControl(TComponent* owner)
    : TControl(owner), canvas_(std::make_unique<ControlCanvas>(this)) {}

TGraphicControl::~TGraphicControl() = default;

// Expects a DC already shifted and clipped to this control, as TWinControl::Paint prepares it; the
// loan itself sets up neither.
void TGraphicControl::PaintOn(HDC dc) {
  PaintDCLoan loan(canvas_.get(), dc);
  Paint();
}

// Replaces any earlier setting for the control. An empty filter together with zero operations
// removes the entry.
void TakeFromOtherPrograms(TWinControl* control, TOtherProgramsFilter filter, DWORD operations) {
  if (!control) return;
  if (filter || operations)
    OtherProgramsFilters()[control] = {filter, operations};
  else
    OtherProgramsFilters().erase(control);
}
