#include "platform/vcl/controls/control.h"

#include "platform/vcl/forms/form.h"
#include "platform/vcl/forms/hint.h"
#include "platform/vcl/controls/wincontrol.h"

TShiftState KeyShiftState() {
  TShiftState s = 0;
  if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
  if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
  if (GetKeyState(VK_LBUTTON) < 0) s |= ssLeft;
  if (GetKeyState(VK_RBUTTON) < 0) s |= ssRight;
  if (GetKeyState(VK_MBUTTON) < 0) s |= ssMiddle;
  return s;
}

HCURSOR CursorHandle(TCursor cursor) {
  struct Shape {
    TCursor cursor;
    LPCSTR id;
  };
  static const Shape kShapes[] = {
      {crArrow, IDC_ARROW},       {crCross, IDC_CROSS},   {crIBeam, IDC_IBEAM},     {crSizeNESW, IDC_SIZENESW},
      {crSizeNS, IDC_SIZENS},     {crSizeNWSE, IDC_SIZENWSE}, {crSizeWE, IDC_SIZEWE}, {crHourGlass, IDC_WAIT},
      {crNo, IDC_NO},             {crSizeAll, IDC_SIZEALL}, {crHandPoint, IDC_HAND},
      {crHSplit, IDC_SIZEWE},     {crVSplit, IDC_SIZENS},
  };
  for (const Shape& s : kShapes)
    if (s.cursor == cursor) return LoadCursorA(nullptr, s.id);
  return LoadCursorA(nullptr, IDC_ARROW);
}

TControl::TControl(TComponent* owner) : TComponent(owner) {
  font_.OnChange = [this](TObject*) {
    if (!following_) parentFont_ = false;
    FontChanged();
    if (auto* window = dynamic_cast<TWinControl*>(this))
      for (int i = 0; i < window->ControlCount(); ++i) window->Controls(i)->FollowParent();
  };
}

TControl::~TControl() {
  platform::vcl::ControlGone(this);
  if (parent_) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent_) parent_->RemoveControl(this);
  if (parent) parent->InsertControl(this);
  FollowParent();
}

void TControl::SetParentColor(bool follow) {
  parentColor_ = follow;
  FollowParent();
}

void TControl::SetParentFont(bool follow) {
  parentFont_ = follow;
  FollowParent();
}

void TControl::FollowParent() {
  if (!parent_ || following_) return;
  following_ = true;
  if (parentColor_ && color_ != parent_->Color()) {
    color_ = parent_->Color();
    ColorChanged();
    if (auto* window = dynamic_cast<TWinControl*>(this))
      for (int i = 0; i < window->ControlCount(); ++i) window->Controls(i)->FollowParent();
  }
  if (parentFont_) font_.Assign(parent_->Font());  // OnChange passes it on
  following_ = false;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  bool resized = width != width_ || height != height_;
  if (parent_ && visible_) parent_->Invalidate();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  BoundsChanged();
  if (parent_ && visible_) Invalidate();
  if (parent_ && align_ != alNone) parent_->AlignControls();
  if (resized) Resize();
}

int TControl::ClientWidth() const {
  TRect f = FrameInsets();
  return std::max(width_ - f.Left - f.Right, 0);
}

int TControl::ClientHeight() const {
  TRect f = FrameInsets();
  return std::max(height_ - f.Top - f.Bottom, 0);
}

void TControl::SetClientWidth(int v) {
  TRect f = FrameInsets();
  SetWidth(v + f.Left + f.Right);
}

void TControl::SetClientHeight(int v) {
  TRect f = FrameInsets();
  SetHeight(v + f.Top + f.Bottom);
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  if (parent_) parent_->AlignControls();
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  VisibleChanged();
  if (parent_) {
    parent_->Invalidate();
    if (align_ != alNone) parent_->AlignControls();
  }
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  EnabledChanged();
  Invalidate();
}

void TControl::SetText(const AnsiString& text) {
  if (text == GetText()) return;
  StoreText(text);
  TextChanged();
}

void TControl::SetColor(TColor color) {
  parentColor_ = false;
  if (color == color_) return;
  color_ = color;
  ColorChanged();
  if (auto* window = dynamic_cast<TWinControl*>(this))
    for (int i = 0; i < window->ControlCount(); ++i) window->Controls(i)->FollowParent();
}

LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
  TMessage m{msg, wParam, lParam, 0};
  WndProc(m);
  return m.Result;
}

void TControl::Invalidate() {
  if (!parent_ || !parent_->HandleAllocated()) return;
  RECT r = BoundsRect().ToRECT();
  InvalidateRect(parent_->Handle(), &r, TRUE);
}

void TControl::Update() {
  if (parent_) parent_->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::BringToFront() {
  if (!parent_) return;
  TWinControl* parent = parent_;
  parent->RemoveControl(this);
  parent->InsertControl(this);
  Invalidate();
}

void TControl::SendToBack() {
  if (!parent_) return;
  // Controls paint in list order: the first is at the back.
  TWinControl* parent = parent_;
  std::vector<TControl*> rest;
  for (int i = 0; i < parent->ControlCount(); ++i)
    if (parent->Controls(i) != this) rest.push_back(parent->Controls(i));
  for (TControl* c : rest) c->BringToFront();
}

TPoint TControl::ClientToScreen(TPoint p) const {
  if (auto* self = dynamic_cast<const TWinControl*>(this)) {
    POINT q{p.x, p.y};
    ::ClientToScreen(const_cast<TWinControl*>(self)->Handle(), &q);
    return TPoint{q.x, q.y};
  }
  if (!parent_) return p;
  return parent_->ClientToScreen(TPoint{p.x + left_, p.y + top_});
}

TPoint TControl::ScreenToClient(TPoint p) const {
  if (auto* self = dynamic_cast<const TWinControl*>(this)) {
    POINT q{p.x, p.y};
    ::ScreenToClient(const_cast<TWinControl*>(self)->Handle(), &q);
    return TPoint{q.x, q.y};
  }
  if (!parent_) return p;
  TPoint q = parent_->ScreenToClient(p);
  return TPoint{q.x - left_, q.y - top_};
}

void TControl::WndProc(TMessage& message) { Dispatch(message); }

void TControl::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK: case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK: case WM_MOUSEMOVE:
      HandleMouse(message);
      break;
  }
  DefaultHandler(message);
}

void TControl::DefaultHandler(TMessage&) {}

void TControl::HandleMouse(TMessage& message) {
  int x = GET_X_LPARAM(message.LParam), y = GET_Y_LPARAM(message.LParam);
  TShiftState shift = KeyShiftState();
  auto down = [&](TMouseButton button, bool dbl) {
    MouseDown(button, shift | (dbl ? TShiftState{ssDouble} : TShiftState{0}), x, y);
  };
  auto up = [&](TMouseButton button) { MouseUp(button, shift, x, y); };
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
      pressed_ = clickOnRelease_;
      down(mbLeft, false);
      break;
    case WM_LBUTTONDBLCLK:
      pressed_ = false;
      down(mbLeft, true);
      DblClick();
      break;
    case WM_LBUTTONUP: {
      bool click = pressed_ && x >= 0 && y >= 0 && x < ClientWidth() && y < ClientHeight();
      pressed_ = false;
      up(mbLeft);
      if (click) Click();
      break;
    }
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: down(mbRight, message.Msg == WM_RBUTTONDBLCLK); break;
    case WM_RBUTTONUP: up(mbRight); break;
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: down(mbMiddle, message.Msg == WM_MBUTTONDBLCLK); break;
    case WM_MBUTTONUP: up(mbMiddle); break;
    case WM_MOUSEMOVE:
      platform::vcl::MouseOverControl(this);
      MouseMove(shift, x, y);
      break;
  }
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

TForm* GetParentForm(TControl* control) {
  while (control && !dynamic_cast<TForm*>(control)) control = control->Parent();
  return static_cast<TForm*>(control);
}
