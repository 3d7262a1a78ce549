/*
 * Lays out, draws and hit-tests a row of tabs above a page frame, leaving the tab list and the
 * selection to the derived class. Mouse and arrow key input meet in UserSelects, which checks the
 * index, asks CanChange, then calls SelectTab and Change in that order. Painting and hit testing
 * both take their geometry from TabRect, so they agree. TTabControl supplies the tabs from a
 * string list and keeps its index valid as that list changes.
 */
#include "platform/vcl/drawn/tab_control.h"

#include <algorithm>

#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/drawn/panel.h"
#include "platform/vcl/controls/control_text.h"

namespace {

constexpr int kDefaultWidth = 289;
constexpr int kDefaultHeight = 193;
constexpr int kStripLeft = 2;     // the first tab's left edge
constexpr int kStripTop = 2;      // room for the selected tab to grow upwards
constexpr int kTabPadding = 6;    // on each side of the caption
constexpr int kTabTextSpace = 6;  // added to the font's height
constexpr int kSelectedGrowth = 2;
constexpr int kFrameWidth = 2;
constexpr int kDisplayInset = 4;

}  // namespace

TCustomTabControl::TCustomTabControl(TComponent* owner) : TCustomControl(owner) {
  TabStop = true;
  SetBounds(0, 0, kDefaultWidth, kDefaultHeight);
}

// Depends on the font alone, not on a caption, so the tabs in the row share one height.
int TCustomTabControl::TabHeight() { return TextExtentIn(Font(), AnsiString()).cy + kTabTextSpace; }

TRect TCustomTabControl::TabRect(int index) {
  if (index < 0 || index >= TabCount()) return TRect{};
  int height = TabHeight();
  int left = kStripLeft;
  // The loop has no end test of its own; the range check above guarantees that it reaches index.
  // Captions 30 and 40 pixels wide give tabs at 2..44 and 44..96.
  for (int i = 0;; ++i) {
    int width = TextExtentIn(Font(), TabCaption(i)).cx + 2 * kTabPadding;
    if (i == index) return Rect(left, kStripTop, left + width, kStripTop + height);
    left += width;
  }
}

int TCustomTabControl::IndexOfTabAt(int x, int y) {
  for (int i = 0; i < TabCount(); ++i) {
    TRect r = TabRect(i);
    // Right and bottom are excluded, so x = 44 on the border of tabs 2..44 and 44..96 belongs to
    // the second one only.
    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return i;
  }
  return -1;
}

TRect TCustomTabControl::DisplayRect() {
  int top = TabCount() > 0 ? kStripTop + TabHeight() : 0;
  // The max calls keep the rectangle from turning inside out when the control is smaller than its
  // insets.
  return Rect(kDisplayInset, top + kDisplayInset, std::max(Width() - kDisplayInset, kDisplayInset),
              std::max(Height() - kDisplayInset, top + kDisplayInset));
}

bool TCustomTabControl::CanChange() {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  return allow;
}

void TCustomTabControl::Change() {
  if (OnChange) OnChange(this);
}

void TCustomTabControl::UserSelects(int index) {
  // The -1 of a click beside the tabs stops here, as does a click on the selected tab, before
  // OnChanging is asked.
  if (index < 0 || index >= TabCount() || index == TabIndex() || !CanChange()) return;
  SelectTab(index);
  Change();
}

void TCustomTabControl::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      int index = IndexOfTabAt(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
      if (index >= 0 && TabStop && CanFocus()) SetFocus();
      UserSelects(index);
      break;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The focus rectangle is drawn only while the control has the focus, so gaining and losing
      // it both need a repaint.
      Invalidate();
      break;
  }
  TCustomControl::Dispatch(message);
}

void TCustomTabControl::DefaultHandler(TMessage& message) {
  // Keys arrive here when neither the form nor OnKeyDown took them.
  WORD key = static_cast<WORD>(message.WParam);
  if (message.Msg == WM_KEYDOWN && (key == VK_LEFT || key == VK_RIGHT)) {
    int from = TabIndex() < 0 ? 0 : TabIndex();
    // A step past either end gives an index that UserSelects ignores, so the selection does not
    // wrap round.
    UserSelects(from + (key == VK_LEFT ? -1 : 1));
    return;
  }
  TCustomControl::DefaultHandler(message);
}

void TCustomTabControl::PaintTab(int index, bool selected) {
  TCanvas* canvas = Canvas();
  TRect r = TabRect(index);
  // The extra pixel at the bottom covers the page frame's top line, joining tab and page: a tab at
  // 2..44 by 2..21 grows to 0..46 by 0..22, while the frame starts at row 21.
  if (selected) r = Rect(r.Left - kSelectedGrowth, r.Top - kSelectedGrowth, r.Right + kSelectedGrowth, r.Bottom + 1);
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom));
  // Left and top edges light, right edge dark; the bottom opens into the page.
  canvas->Pen()->SetColor(clBtnHighlight);
  canvas->MoveTo(r.Left, r.Bottom - 1);
  canvas->LineTo(r.Left, r.Top + 1);
  canvas->LineTo(r.Left + 1, r.Top);
  // LineTo leaves out its end pixel, so the light edge stops short of the dark lines on the right.
  canvas->LineTo(r.Right - 2, r.Top);
  canvas->Pen()->SetColor(cl3DDkShadow);
  canvas->MoveTo(r.Right - 1, r.Top + 1);
  canvas->LineTo(r.Right - 1, r.Bottom);
  canvas->Pen()->SetColor(clBtnShadow);
  canvas->MoveTo(r.Right - 2, r.Top + 1);
  canvas->LineTo(r.Right - 2, r.Bottom);
  HDC dc = canvas->Handle();
  if (!dc) return;
  PrepareControlText(dc, this);
  RECT text = r.ToRECT();
  // The temporary caption lives until the call has finished, which keeps its c_str() pointer
  // valid.
  DrawTextA(dc, TabCaption(index).c_str(), TabCaption(index).Length(), &text,
            DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  if (selected && Focused()) {
    RECT focus{r.Left + 3, r.Top + 3, r.Right - 3, r.Bottom - 2};
    DrawFocusRect(dc, &focus);
  }
}

void TCustomTabControl::Paint() {
  TCanvas* canvas = Canvas();
  int top = TabCount() > 0 ? kStripTop + TabHeight() : 0;
  TRect frame = Rect(0, top, Width(), Height());
  Frame3D(canvas, &frame, clBtnHighlight, cl3DDkShadow, 1);
  Frame3D(canvas, &frame, clBtnFace, clBtnShadow, kFrameWidth - 1);
  int selected = TabIndex();
  // The selected tab is painted last because its grown edges overlap both neighbours and the
  // frame.
  for (int i = 0; i < TabCount(); ++i)
    if (i != selected) PaintTab(i, false);
  if (selected >= 0 && selected < TabCount()) PaintTab(selected, true);
  TCustomControl::Paint();
}

TTabControl::TTabControl(TComponent* owner) : TCustomTabControl(owner) {
  tabs_.OnChange = [this](TObject*) {
    // Removing the last of three tabs while it is selected moves the index from 2 to 1; an emptied
    // list gives -1. The next line selects the first tab when none is selected. OnChange does not
    // run for either.
    if (tabIndex_ >= tabs_.Count()) tabIndex_ = tabs_.Count() - 1;
    if (tabIndex_ < 0 && tabs_.Count() > 0) tabIndex_ = 0;
    TabsChanged();
  };
}

// The handler captures this, so it is detached before the members are destroyed.
TTabControl::~TTabControl() { tabs_.OnChange = nullptr; }

void TTabControl::SetTabIndex(int index) {
  if (index < -1 || index >= tabs_.Count() || index == tabIndex_) return;
  tabIndex_ = index;
  Invalidate();
}
