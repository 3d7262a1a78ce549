/*
 * Resizes the control beside the bar as the mouse moves. A press stores the neighbour, mouse
 * position and starting size; each move derives a new size from those stored values, and the
 * release goes through EndDrag. A non-null dragged_ means a drag is in progress, and dragHeld_
 * uses the same test to end one whose release was missed.
 */
#include "platform/vcl/drawn/splitter.h"

#include <algorithm>

#include "platform/vcl/graphics/canvas.h"

namespace {

constexpr int kThickness = 3;
constexpr int kDefaultLength = 100;

}  // namespace

TSplitter::TSplitter(TComponent* owner) : TGraphicControl(owner) {
  SetAlign(alLeft);
  SetBounds(0, 0, kThickness, kDefaultLength);
  SetCursor(crHSplit);
}

void TSplitter::BoundsChanged() { SetCursor(Horizontal() ? crHSplit : crVSplit); }

TControl* TSplitter::Neighbour() const {
  TWinControl* parent = Parent();
  if (!parent || Align() == alNone || Align() == alClient) return nullptr;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (c == this || !c->Visible() || c->Align() != Align()) continue;
    bool touches = false;
    switch (Align()) {
      case alLeft:
        // A neighbour at Left 0 with Width 100 touches a bar whose Left is 100; a gap of even one
        // pixel does not count.
        touches = c->Left() + c->Width() == Left();
        break;
      case alRight:
        touches = c->Left() == Left() + Width();
        break;
      case alTop:
        touches = c->Top() + c->Height() == Top();
        break;
      case alBottom:
        touches = c->Top() == Top() + Height();
        break;
      default:
        break;
    }
    if (touches) return c;
  }
  return nullptr;
}

// Needs a parent. The bar's own thickness counts as used: a 400 wide parent with a 100 wide
// neighbour and a 3 wide bar leaves 297.
int TSplitter::FreeSpace() const {
  TWinControl* parent = Parent();
  int used = 0;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (!c->Visible()) continue;
    if (Horizontal() && (c->Align() == alLeft || c->Align() == alRight)) used += c->Width();
    if (!Horizontal() && (c->Align() == alTop || c->Align() == alBottom)) used += c->Height();
  }
  return (Horizontal() ? parent->ClientWidth() : parent->ClientHeight()) - used;
}

void TSplitter::Dispatch(TMessage& message) {
  // In the parent's coordinates: the bar itself moves while it is dragged.
  int mouse = Horizontal() ? Left() + GET_X_LPARAM(message.LParam) : Top() + GET_Y_LPARAM(message.LParam);
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
      dragged_ = Neighbour();
      if (dragged_) {
        startMouse_ = mouse;
        startSize_ = Horizontal() ? dragged_->Width() : dragged_->Height();
      }
      break;
    case WM_MOUSEMOVE:
      if (dragged_ && (message.WParam & MK_LBUTTON)) {
        bool grows = Align() == alLeft || Align() == alTop;
        int current = Horizontal() ? dragged_->Width() : dragged_->Height();
        // With current 100, free space 297 and MinSize 30 the limit is 367. The outer max keeps
        // the upper bound from falling below MinSize, which std::clamp requires.
        int largest = std::max(current + FreeSpace() - MinSize, MinSize);
        // Measured from the start of the drag, so pulling past a limit and back adds no drift. A
        // right or bottom neighbour grows as the mouse moves towards smaller coordinates, hence
        // the reversed sign.
        int size = std::clamp(startSize_ + (grows ? mouse - startMouse_ : startMouse_ - mouse), MinSize, largest);
        if (size != current) {
          if (Horizontal())
            dragged_->SetWidth(size);
          else
            dragged_->SetHeight(size);
          if (Parent()) Parent()->Update();
        }
      }
      break;
    case WM_LBUTTONUP:
      EndDrag();
      break;
  }
  TGraphicControl::Dispatch(message);
}

void TSplitter::EndDrag() {
  if (!dragged_) return;
  int size = Horizontal() ? dragged_->Width() : dragged_->Height();
  // Cleared before OnMoved, so a second EndDrag from inside the handler returns at once. A drag
  // that comes back to its starting size is not reported.
  dragged_ = nullptr;
  if (size != startSize_ && OnMoved) OnMoved(this);
}

void TSplitter::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}
