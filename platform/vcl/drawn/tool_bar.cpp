/*
 * Lays out, tracks and paints a row of buttons that have no drawing code of their own. A button
 * joins or leaves a bar through SetParent, and the two then hold plain pointers to each other,
 * which either destructor must clear. Mouse moves reach the bar, which keeps the one hot button,
 * while presses are followed by the button itself. Both only mark areas for repainting; Paint then
 * works out each visible button's state afresh and draws it between the custom draw events.
 */
#include "platform/vcl/drawn/tool_bar.h"

#include <algorithm>

#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/drawn/panel.h"

namespace {

constexpr int kDefaultBarWidth = 150;
constexpr int kDefaultBarHeight = 29;
constexpr int kSeparatorWidth = 8;

}  // namespace

TToolButton::TToolButton(TComponent* owner) : TGraphicControl(owner) {}

// Without this the bar would keep a dangling pointer in its list, and perhaps as its hot button.
TToolButton::~TToolButton() {
  if (toolBar_) toolBar_->RemoveButton(this);
}

// The old bar is left first, then the base class sets the parent, and only then is Parent() tested
// for a bar. A null parent or one of another type leaves the button without a bar; setting the
// same bar again moves the button to the end of the row.
void TToolButton::SetParent(TWinControl* parent) {
  if (toolBar_) toolBar_->RemoveButton(this);
  TGraphicControl::SetParent(parent);
  if (auto* bar = dynamic_cast<TToolBar*>(Parent())) bar->AddButton(this);
}

void TToolButton::SetImageIndex(int index) {
  imageIndex_ = index;
  Invalidate();
}

void TToolButton::SetStyle(TToolButtonStyle style) {
  style_ = style;
  if (toolBar_) toolBar_->LayoutButtons();
  Invalidate();
}

void TToolButton::VisibleChanged() {
  if (toolBar_) toolBar_->LayoutButtons();
}

// Finds the unbroken run of grouped check buttons around this one by widening from its place in
// both directions. With grouped checks A and B, a separator, then grouped check C, B's group is A
// and B, and C's is C alone. Hidden buttons still count as neighbours. The result is empty for a
// button that is not a grouped check or has no bar.
std::vector<TToolButton*> TToolButton::Group() const {
  std::vector<TToolButton*> group;
  if (!toolBar_ || !Grouped || style_ != tbsCheck) return group;
  const auto& all = toolBar_->buttons_;
  auto at = std::find(all.begin(), all.end(), this);
  auto first = at, last = at;
  auto member = [](TToolButton* b) { return b->Grouped && b->style_ == tbsCheck; };
  while (first != all.begin() && member(*(first - 1))) --first;
  while (last + 1 != all.end() && member(*(last + 1))) ++last;
  group.assign(first, last + 1);
  return group;
}

// Pressing one down raises the rest of its group, but raising one leaves the group with none down;
// the rule that a group keeps one is applied in Click.
void TToolButton::SetDown(bool down) {
  if (down == down_) return;
  down_ = down;
  if (down)
    for (TToolButton* other : Group())
      if (other != this && other->down_) {
        other->down_ = false;
        other->Invalidate();
      }
  Invalidate();
}

// A grouped button that is already down stays down unless AllowAllUp is set, yet the base Click
// still runs. The state changes first, so code run by the base Click sees the new Down.
void TToolButton::Click() {
  if (style_ == tbsCheck) {
    bool groupKeepsOne = Grouped && !AllowAllUp;
    if (!down_ || !groupKeepsOne) SetDown(!down_);
  }
  TGraphicControl::Click();
}

// Separators and dividers drop every message here, so they neither press nor click.
void TToolButton::Dispatch(TMessage& message) {
  if (style_ == tbsSeparator || style_ == tbsDivider) return;
  // A quick second press is a press of its own.
  if (message.Msg == WM_LBUTTONDBLCLK) message.Msg = WM_LBUTTONDOWN;
  if (press_.Follow(message, Width(), Height())) Invalidate();
  TGraphicControl::Dispatch(message);
}

TToolBar::TToolBar(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, kDefaultBarWidth, kDefaultBarHeight); }

// The buttons are not deleted here. Clearing their back pointers keeps a button destroyed later
// from calling RemoveButton on a bar that is gone.
TToolBar::~TToolBar() {
  for (TToolButton* b : buttons_) b->toolBar_ = nullptr;
  buttons_.clear();
  hot_ = nullptr;
}

TToolButton* TToolBar::Buttons(int index) const {
  return index >= 0 && index < ButtonCount() ? buttons_[static_cast<size_t>(index)] : nullptr;
}

void TToolBar::SetImages(TImageList* images) {
  images_ = images;
  Invalidate();
}

void TToolBar::SetButtonWidth(int width) {
  buttonWidth_ = std::max(width, 0);
  LayoutButtons();
}

void TToolBar::SetButtonHeight(int height) {
  buttonHeight_ = std::max(height, 0);
  LayoutButtons();
}

void TToolBar::AddButton(TToolButton* button) {
  button->toolBar_ = this;
  buttons_.push_back(button);
  LayoutButtons();
}

void TToolBar::RemoveButton(TToolButton* button) {
  std::erase(buttons_, button);
  button->toolBar_ = nullptr;
  // Cleared directly, because SetHot would call Invalidate on a button that may be in its
  // destructor.
  if (hot_ == button) hot_ = nullptr;
  LayoutButtons();
}

// Places visible buttons edge to edge from x = 0: a 23 wide button, an 8 wide separator and
// another button start at 0, 23 and 31. Anything that changes the order, size, style or visibility
// of buttons has to call this.
void TToolBar::LayoutButtons() {
  int x = 0;
  for (TToolButton* b : buttons_) {
    if (!b->Visible()) continue;
    bool gap = b->style_ == tbsSeparator || b->style_ == tbsDivider;
    // A separator keeps a width of its own, but one equal to the button width is taken as left
    // from being laid out as a button and becomes 8.
    int width = gap ? (b->Width() > 0 && b->Width() != buttonWidth_ ? b->Width() : kSeparatorWidth) : buttonWidth_;
    b->SetBounds(x, 0, width, buttonHeight_);
    x += width;
  }
  Invalidate();
}

void TToolBar::SetHot(TToolButton* button) {
  if (button == hot_) return;
  if (hot_) hot_->Invalidate();
  hot_ = button;
  if (hot_) hot_->Invalidate();
}

void TToolBar::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_MOUSEMOVE: {
      TControl* under = GraphicControlAt(TPoint{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)});
      auto* button = dynamic_cast<TToolButton*>(under);
      // Separators, dividers and disabled buttons count as nothing under the mouse, so moving onto
      // one clears the hot button.
      if (button && (button->style_ == tbsSeparator || button->style_ == tbsDivider || !button->Enabled()))
        button = nullptr;
      SetHot(button);
      // TrackMouseEvent reports one leave and then stops, so it is armed again on the first move
      // after each WM_MOUSELEAVE. If arming fails, the next move retries.
      if (!tracking_) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, Handle(), HOVER_DEFAULT};
        tracking_ = TrackMouseEvent(&track) != FALSE;
      }
      break;
    }
    case WM_MOUSELEAVE:
      tracking_ = false;
      SetHot(nullptr);
      break;
  }
  TCustomControl::Dispatch(message);
}

TCustomDrawState TToolBar::StateOf(TToolButton* b) const {
  TCustomDrawState state = 0;
  if (b->Pressed()) state |= cdsSelected;
  if (b->down_) state |= cdsChecked;
  if (b == hot_) state |= cdsHot;
  if (!b->Enabled()) state |= cdsDisabled;
  return state;
}

void TToolBar::DrawButton(TToolButton* b, TCustomDrawState state, TTBCustomDrawFlags flags) {
  TCanvas* canvas = Canvas();
  TRect r = b->BoundsRect();
  if (b->style_ == tbsSeparator || b->style_ == tbsDivider) {
    if (b->style_ == tbsDivider) {
      // A dark column with a light one to its right looks like a groove. For a divider from 23 to
      // 31 these are columns 27 and 28.
      int x = (r.Left + r.Right) / 2;
      canvas->Pen()->SetColor(clBtnShadow);
      canvas->MoveTo(x, r.Top + 2);
      canvas->LineTo(x, r.Bottom - 2);
      canvas->Pen()->SetColor(clBtnHighlight);
      canvas->MoveTo(x + 1, r.Top + 2);
      canvas->LineTo(x + 1, r.Bottom - 2);
    }
    return;
  }
  bool sunken = state & (cdsSelected | cdsChecked);
  // Buttons are flat until they are hot, pressed or down.
  if (!(flags & tbNoEdges) && (sunken || (state & cdsHot))) {
    TRect edge = r;
    Frame3D(canvas, &edge, sunken ? clBtnShadow : clBtnHighlight, sunken ? clBtnHighlight : clBtnShadow, 1);
  }
  if (!images_) return;
  int shift = sunken && !(flags & tbNoOffset) ? 1 : 0;
  // Centres the picture, moved by one pixel when sunken: a 16 wide image in a button from 0 to 23
  // starts at 3, or at 4 when sunken.
  int x = (r.Left + r.Right - images_->Width()) / 2 + shift;
  int y = (r.Top + r.Bottom - images_->Height()) / 2 + shift;
  images_->Draw(canvas, x, y, b->imageIndex_, !(state & cdsDisabled));
}

void TToolBar::Paint() {
  TRect all = ClientRect();
  bool defaultDraw = true;
  if (OnAdvancedCustomDraw) OnAdvancedCustomDraw(this, all, cdPrePaint, defaultDraw);
  // Walks a copy, since a handler that adds or removes a button would invalidate iterators into
  // the bar's own list.
  for (TToolButton* b : std::vector<TToolButton*>(buttons_)) {
    if (!b->Visible()) continue;
    TCustomDrawState state = StateOf(b);
    // Starts empty for each button; what the cdPrePaint handler sets here steers DrawButton and is
    // passed on to cdPostPaint.
    TTBCustomDrawFlags flags = 0;
    bool drawButton = true;
    if (OnAdvancedCustomDrawButton) OnAdvancedCustomDrawButton(this, b, state, cdPrePaint, flags, drawButton);
    if (drawButton) DrawButton(b, state, flags);
    bool unused = true;
    if (OnAdvancedCustomDrawButton) OnAdvancedCustomDrawButton(this, b, state, cdPostPaint, flags, unused);
  }
  if (OnAdvancedCustomDraw) OnAdvancedCustomDraw(this, all, cdPostPaint, defaultDraw);
  TCustomControl::Paint();
}
