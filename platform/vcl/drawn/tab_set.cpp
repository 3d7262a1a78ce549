/*
 * Shows a strip of slanted, overlapping tabs that hang from the top edge, with two scroll buttons
 * when the strip is too narrow. firstIndex_ is the leftmost tab shown, and LastVisible and
 * ItemRect derive the layout from it on each call, so nothing cached can go stale. A click goes to
 * a scroll button or through ItemAtPos to SetTabIndex, which asks OnChange before it selects and
 * then scrolls the tab into view.
 */
#include "platform/vcl/drawn/tab_set.h"

#include <algorithm>

#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/drawn/panel.h"
#include "platform/vcl/controls/control_text.h"

namespace {

constexpr int kDefaultWidth = 185;
constexpr int kDefaultHeight = 21;
constexpr int kStartMargin = 5;
constexpr int kEdge = 9;  // horizontal run of a slanted side; neighbours overlap by it
constexpr int kScrollButtonWidth = 16;
constexpr int kArrowSize = 3;

}  // namespace

TTabSet::TTabSet(TComponent* owner) : TCustomControl(owner) {
  SetBounds(0, 0, kDefaultWidth, kDefaultHeight);
  tabs_.OnChange = [this](TObject*) {
    if (tabIndex_ >= tabs_.Count()) tabIndex_ = tabs_.Count() - 1;
    // The inner max keeps the upper bound at 0 for an empty list, since std::clamp needs its
    // bounds in order. The next lines of layout code rely on firstIndex_ not being negative.
    firstIndex_ = std::clamp(firstIndex_, 0, std::max(tabs_.Count() - 1, 0));
    Invalidate();
  };
}

TTabSet::~TTabSet() { tabs_.OnChange = nullptr; }

void TTabSet::SetSelectedColor(TColor color) {
  selectedColor_ = color;
  Invalidate();
}

void TTabSet::SetUnselectedColor(TColor color) {
  unselectedColor_ = color;
  Invalidate();
}

int TTabSet::TabWidth(int index) { return TextExtentIn(Font(), tabs_.Get(index)).cx + 2 * kEdge; }

bool TTabSet::Scrolling() {
  int x = kStartMargin;
  // Each tab advances by its width less the overlap, and the last one's slant is added back below.
  // Three tabs of 60 end at 5 + 3 * 51 + 9 = 167 and fit in 185; four end at 218 and scroll.
  // Counting starts at tab 0, so the buttons stay while the strip is scrolled.
  for (int i = 0; i < tabs_.Count(); ++i) x += TabWidth(i) - kEdge;
  return x + kEdge > Width();
}

int TTabSet::StripRight() { return Scrolling() ? Width() - 2 * kScrollButtonWidth : Width(); }

int TTabSet::LastVisible() {
  // Starting at firstIndex_ - 1 makes the visible range empty when not even the first tab fits.
  // With four tabs of 60 and a right limit of 153, tabs end at 65, 116 and 167, so the result is
  // 1.
  int x = kStartMargin, right = StripRight(), last = firstIndex_ - 1;
  for (int i = firstIndex_; i < tabs_.Count(); ++i) {
    x += TabWidth(i);
    if (x > right) break;
    last = i;
    x -= kEdge;
  }
  return last;
}

TRect TTabSet::ItemRect(int index) {
  if (index < firstIndex_ || index > LastVisible()) return TRect{};
  int x = kStartMargin;
  for (int i = firstIndex_; i < index; ++i) x += TabWidth(i) - kEdge;
  return Rect(x, 0, x + TabWidth(index), Height());
}

int TTabSet::ItemAtPos(TPoint p) {
  // The selected tab lies on top of its neighbours' overlapping edges.
  TRect selected = ItemRect(tabIndex_);
  // Half the slant is cut from each side. With no visible selection the rectangle is empty and the
  // test becomes x >= 4 and x < -4, which cannot hold.
  if (p.x >= selected.Left + kEdge / 2 && p.x < selected.Right - kEdge / 2 && p.y >= 0 && p.y < Height())
    return tabIndex_;
  for (int i = firstIndex_; i <= LastVisible(); ++i) {
    TRect r = ItemRect(i);
    // Tabs at 5..65 and 56..116 answer for 9..60 and 60..111; the shared x = 60 goes to the lower
    // index unless the other is selected.
    if (p.x >= r.Left + kEdge / 2 && p.x < r.Right - kEdge / 2 && p.y >= 0 && p.y < Height()) return i;
  }
  return -1;
}

void TTabSet::SetFirstIndex(int index) {
  index = std::clamp(index, 0, std::max(tabs_.Count() - 1, 0));
  if (index == firstIndex_) return;
  firstIndex_ = index;
  Invalidate();
}

void TTabSet::SetTabIndex(int index) {
  if (index < -1 || index >= tabs_.Count() || index == tabIndex_) return;
  bool allow = true;
  // Runs for selections made in code as well as for clicks, and while TabIndex() still has the old
  // value.
  if (OnChange) OnChange(this, index, allow);
  if (!allow) return;
  tabIndex_ = index;
  if (index >= 0) {
    // A tab to the left becomes the first one shown. For one to the right the strip advances until
    // it fits, stopping at the tab itself even if it is wider than the strip.
    if (index < firstIndex_) firstIndex_ = index;
    while (firstIndex_ < index && LastVisible() < index) ++firstIndex_;
  }
  Invalidate();
}

TRect TTabSet::ScrollButton(int which) {
  // Button 0 is the left one: at width 185 they cover 153..169 and 169..185.
  int left = Width() - (2 - which) * kScrollButtonWidth;
  return Rect(left, 0, left + kScrollButtonWidth, std::min(Height(), kScrollButtonWidth));
}

void TTabSet::Dispatch(TMessage& message) {
  if (message.Msg == WM_LBUTTONDOWN || message.Msg == WM_LBUTTONDBLCLK) {
    TPoint p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
    bool onButtons = false;
    if (Scrolling()) {
      for (int which = 0; which < 2; ++which) {
        TRect r = ScrollButton(which);
        if (p.x < r.Left || p.x >= r.Right || p.y < r.Top || p.y >= r.Bottom) continue;
        // Set even when the strip cannot move further, so a click on a button does not fall
        // through to a tab.
        onButtons = true;
        if (which == 0)
          SetFirstIndex(firstIndex_ - 1);
        else if (LastVisible() < tabs_.Count() - 1)
          SetFirstIndex(firstIndex_ + 1);
      }
    }
    if (!onButtons) {
      int index = ItemAtPos(p);
      if (index >= 0) SetTabIndex(index);
    }
  }
  TCustomControl::Dispatch(message);
}

void TTabSet::PaintTab(int index, bool selected) {
  TCanvas* canvas = Canvas();
  TRect r = ItemRect(index);
  int bottom = Height() - 1;
  // The wide side is at the top; the slanted sides run inwards by kEdge towards the bottom.
  TPoint shape[4] = {{r.Left, 0}, {r.Left + kEdge, bottom}, {r.Right - kEdge, bottom}, {r.Right, 0}};
  canvas->Brush()->SetColor(selected ? selectedColor_ : unselectedColor_);
  canvas->Pen()->SetColor(clWindowText);
  canvas->Polygon(shape, 4);
  if (selected) {
    // Open at the top: the tab joins what lies above the strip.
    canvas->Pen()->SetColor(selectedColor_);
    canvas->MoveTo(r.Left + 1, 0);
    canvas->LineTo(r.Right, 0);
  }
  HDC dc = canvas->Handle();
  if (!dc) return;
  PrepareControlText(dc, this);
  RECT text = r.ToRECT();
  const AnsiString caption = tabs_.Get(index);
  DrawTextA(dc, caption.c_str(), caption.Length(), &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
}

void TTabSet::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Pen()->SetColor(clWindowText);
  canvas->MoveTo(0, 0);
  canvas->LineTo(Width(), 0);
  int last = LastVisible();
  // Painted from right to left, so each tab covers the slanted edge of the one after it; the
  // selected tab then goes over both neighbours.
  for (int i = last; i >= firstIndex_; --i)
    if (i != tabIndex_) PaintTab(i, false);
  if (tabIndex_ >= firstIndex_ && tabIndex_ <= last) PaintTab(tabIndex_, true);
  if (Scrolling()) {
    for (int which = 0; which < 2; ++which) {
      TRect r = ScrollButton(which);
      canvas->Brush()->SetColor(clBtnFace);
      canvas->FillRect(r);
      TRect edge = r;
      Frame3D(canvas, &edge, clBtnHighlight, clBtnShadow, 1);
      int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
      // For the left button at 153..169, cx is 161, the tip 159 and the base 162; the right button
      // mirrors this with tip 179 and base 176.
      int tip = which == 0 ? cx - kArrowSize / 2 - 1 : cx + kArrowSize / 2 + 1;
      int base = which == 0 ? tip + kArrowSize : tip - kArrowSize;
      TPoint arrow[3] = {{tip, cy}, {base, cy - kArrowSize}, {base, cy + kArrowSize}};
      canvas->Brush()->SetColor(clWindowText);
      canvas->Pen()->SetColor(clWindowText);
      canvas->Polygon(arrow, 3);
    }
  }
  TCustomControl::Paint();
}
