/*
 * Draws slanted tabs between two arrow buttons and lets the mouse, the keys and calling code
 * choose or scroll them. Title texts live in titles_, while layout_ holds their widths,
 * rectangles, the first visible tab and the active one. After titles or font change, the order is
 * measure, lay out, paint, since painting and hit tests read the rectangles of the last layout. A
 * new choice is announced through OnTitleChange, before the repaint when code makes it and after
 * it on a click. Arrow buttons and arrow keys scroll without changing the active tab.
 */
#include "controls/custom/zt_page_tab.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kDefaultWidth = 188;
constexpr int kDefaultHeight = 24;
constexpr int kDefaultFontPoints = 9;
constexpr int kArrowHalf = 4;     // arrow triangles: 4 pixels each way from the middle row
constexpr int kArrowInset = 2;    // the tip's distance from the button's middle
constexpr int kActiveShade = 80;  // percent of lightening over a tab's height, twice at the edges
// Slopes that LastCutOff adds to the end of the last title. With slope 4 and the right button at
// 176, a title ending at 150 reaches 186 by this count and scrolls, but only 170 by the key count
// and stays.
constexpr int kButtonScrollSlopes = 9;
constexpr int kKeyScrollSlopes = 5;

}  // namespace

TColor LightenColor(TColor c, int percent) {
  percent = std::clamp(percent, 0, 100);
  COLORREF rgb = ColorToRGB(c);
  // Moves a channel the given percent of its way to 255: 192 at 40 percent gives 192 + 63 * 40 /
  // 100 = 217.
  auto up = [percent](int v) { return v + (255 - v) * percent / 100; };
  return static_cast<TColor>(RGB(up(GetRValue(rgb)), up(GetGValue(rgb)), up(GetBValue(rgb))));
}

TZTPageTab::TZTPageTab(TComponent* owner) : TCustomControl(owner), titles_(std::make_unique<TStringList>()) {
  SetBounds(0, 0, kDefaultWidth, kDefaultHeight);
  SetColor(clBackground);
  TFont* font = Font();
  font->SetName("Tahoma");
  font->SetSize(kDefaultFontPoints);
  font->SetStyle(fsBold);
  font->SetColor(clWhite);
  font->SetCharset(DEFAULT_CHARSET);
}

TZTPageTab::~TZTPageTab() = default;

TRect TZTPageTab::TabRect(int i) const {
  // Any title index is accepted, but a tab outside the last layout may still hold an older
  // rectangle.
  if (i < 0 || i >= layout_.Count()) return TRect{};
  const RECT& r = layout_.TabRect(i);
  return Rect(r.left, r.top, r.right, r.bottom);
}

// Counts the sliver as shown, so an active tab scrolled just off the left still gets its colour
// there.
bool TZTPageTab::ActiveShown() const {
  return layout_.firstVisible - 1 <= layout_.active && layout_.active < layout_.visibleEnd;
}

void TZTPageTab::AddTitle(const char* text) {
  // The limit applies to titles added one at a time; SetTitles takes a list of any length.
  if (!text || titles_->Count() >= kMaxAddedTitles) return;
  titles_->Add(text);
  CalculateTitlesWidth();
  PaintTitles();
}

void TZTPageTab::ClearTitle() {
  titles_->Clear();
  // Reset before measuring, because the measuring ends in a layout that starts from firstVisible.
  layout_.firstVisible = layout_.visibleEnd = layout_.active = 0;
  CalculateTitlesWidth();
  PaintTitles();
}

void TZTPageTab::SetTitles(TStrings* titles) {
  if (!titles) return;
  titles_->Clear();
  for (int i = 0; i < titles->Count(); ++i) titles_->Add(titles->Get(i));
  layout_.firstVisible = layout_.visibleEnd = layout_.active = 0;
  CalculateTitlesWidth();
  PaintTitles();
}

void TZTPageTab::SetActiveTabItem(int index) {
  if (index == layout_.active || index < 0 || index >= titles_->Count()) return;
  layout_.active = index;
  // Brings visibleEnd up to date before it decides whether the tab is in view.
  CalculateTitlesWidth();
  if (index < layout_.firstVisible) {
    layout_.firstVisible = index;
  } else if (index >= layout_.visibleEnd) {
    layout_.BringIntoView(index);
  }
  // The handler already finds the new active index, but the strip is still painted the old way.
  if (OnTitleChange) OnTitleChange(this, index);
  CalculateTabRects();
  PaintTitles();
}

void TZTPageTab::SetFontColor(TColor color) { Font()->SetColor(color); }

void TZTPageTab::SetFont(TFont* font) {
  if (font) Font()->Assign(font);
}

void TZTPageTab::SetActiveFontColor(TColor color) {
  if (color == activeFontColor_) return;
  activeFontColor_ = color;
  // Leaves out the sliver, which shows no title and so no font colour.
  if (layout_.firstVisible <= layout_.active && layout_.active < layout_.visibleEnd) PaintActiveTitle();
}

void TZTPageTab::SetBorderColor(TColor color) {
  if (color == borderColor_) return;
  borderColor_ = color;
  Repaint();
}

void TZTPageTab::SetArrowColor(TColor color) {
  if (color == arrowColor_) return;
  arrowColor_ = color;
  PaintSpinButtons();
}

void TZTPageTab::SetButtonColor(TColor color) {
  if (color == buttonColor_) return;
  buttonColor_ = color;
  Repaint();
}

void TZTPageTab::SetActiveButtonColor(TColor color) {
  if (color == activeButtonColor_) return;
  activeButtonColor_ = color;
  PaintActiveTitle();
}

void TZTPageTab::SetSlope(int slope) {
  if (slope == layout_.slope) return;
  layout_.slope = slope;
  PaintTitles();
}

void TZTPageTab::ColorChanged() { PaintTitles(); }

void TZTPageTab::FontChanged() {
  CalculateTitlesWidth();
  PaintTitles();
}

void TZTPageTab::WndProc(TMessage& message) {
  TCustomControl::WndProc(message);
  // Set after the base call so that this answer stands. Without it a dialog would use the arrow
  // keys to move the focus, and KeyDown wouldn't get them.
  if (message.Msg == WM_GETDLGCODE) message.Result = DLGC_WANTARROWS;
}

void TZTPageTab::CalculateTitlesWidth() {
  // A DC of its own: titles are measured also before the window first paints.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  layout_.widths.resize(static_cast<size_t>(titles_->Count()));
  for (int i = 0; i < titles_->Count(); ++i) {
    AnsiString title = titles_->Get(i);
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, title.c_str(), title.Length(), &size);
    layout_.widths[static_cast<size_t>(i)] = size.cx;
  }
  // The DC gets its own font back before it is deleted, so the control's font is no longer
  // selected in it.
  SelectObject(dc, old);
  DeleteDC(dc);
  CalculateTabRects();
}

void TZTPageTab::CalculateTabRects() { layout_.Layout(LeftButtonRight(), RightButtonLeft(), Height()); }

void TZTPageTab::Paint() {
  Canvas()->Pen()->SetWidth(1);
  PaintSpinButtons();
  CalculateTitlesWidth();
  PaintTitles();
}

void TZTPageTab::PaintSpinButtons() {
  TCanvas* canvas = Canvas();
  int w = Width(), h = Height(), lb = LeftButtonRight(), rb = RightButtonLeft();
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetColor(borderColor_);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(buttonColor_);
  canvas->Rectangle(0, 0, lb, h);
  canvas->Rectangle(rb, 0, w, h);
  canvas->Pen()->SetColor(arrowColor_);
  canvas->Brush()->SetColor(arrowColor_);
  // For a button 12 wide and a strip 24 high, the left arrow has its tip at (4, 12) and its base
  // at x 8 from y 8 to 16.
  int m = h >> 1, half = lb >> 1;
  // A pressed arrow moves one pixel outwards; at -1 neither moves.
  int leftShift = pressedArrow_ == 0 ? -1 : 0, rightShift = pressedArrow_ == 1 ? 1 : 0;
  TPoint left[3] = {Point(half - kArrowInset + leftShift, m), Point(half + kArrowInset + leftShift, m - kArrowHalf),
                    Point(half + kArrowInset + leftShift, m + kArrowHalf)};
  TPoint right[3] = {Point(w - half + kArrowInset + rightShift, m),
                     Point(w - half - kArrowInset + rightShift, m - kArrowHalf),
                     Point(w - half - kArrowInset + rightShift, m + kArrowHalf)};
  canvas->Polygon(left, 3);
  canvas->Polygon(right, 3);
}

void TZTPageTab::PaintTab(int i, TColor pen, TColor brush) {
  TCanvas* canvas = Canvas();
  canvas->Pen()->SetColor(pen);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(brush);
  int s = layout_.slope;
  if (layout_.IsSliver(i)) {
    int lb = LeftButtonRight();
    // The slanted side is the right edge of a tab ending at lb + s, so the sliver looks like the
    // end of a tab hidden behind the button.
    TPoint sliver[3] = {Point(lb, 0), Point(lb + 2 * s, 0), Point(lb, Height())};
    canvas->Polygon(sliver, 3);
    return;
  }
  const RECT& r = layout_.TabRect(i);
  // The top reaches a slope beyond the rectangle on both sides and the bottom stays a slope
  // inside, so neighbours overlap at the top and part at the bottom.
  TPoint tab[4] = {Point(r.left - s, r.top), Point(r.right + s, r.top), Point(r.right - s, r.bottom),
                   Point(r.left + s, r.bottom)};
  canvas->Polygon(tab, 4);
}

void TZTPageTab::DrawTitle(int i, int x, TColor colour) {
  TCanvas* canvas = Canvas();
  const RECT& r = layout_.TabRect(i);
  TBrushStyle kept = canvas->Brush()->Style();
  // A clear brush keeps the text from painting a background over the tab.
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->Assign(Font());
  canvas->Font()->SetColor(colour);
  // The font height can be negative, hence the absolute value when centring.
  int y = r.top + ((r.bottom - r.top - std::abs(Font()->Height())) >> 1);
  canvas->TextRect(Rect(r.left, r.top, r.right, r.bottom), x, y, titles_->Get(i));
  canvas->Brush()->SetStyle(kept);
}

void TZTPageTab::PaintTitles() {
  TCanvas* canvas = Canvas();
  TBrushStyle kept = canvas->Brush()->Style();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(Rect(LeftButtonRight(), 0, RightButtonLeft(), Height()));
  int s = layout_.slope;
  for (int i = std::max(layout_.firstVisible - 1, 0); i < layout_.visibleEnd && i < layout_.Count(); ++i) {
    // The active tab is painted last, over the edges of its neighbours.
    if (i == layout_.active) continue;
    if (layout_.IsSliver(i)) {
      // Without a slope the triangle would shrink to a line.
      if (s != 0) PaintTab(i, borderColor_, buttonColor_);
      continue;
    }
    PaintTab(i, borderColor_, buttonColor_);
    // Half of the 4s + 8 added to the title's width, so a full tab has equal margins: 12 pixels
    // each with slope 4.
    DrawTitle(i, layout_.TabRect(i).left + 2 * s + 4, Font()->Color());
  }
  canvas->Brush()->SetStyle(kept);
  PaintActiveTitle();
}

void TZTPageTab::PaintActiveTitle() {
  int a = layout_.active;
  if (!ActiveShown() || a >= layout_.Count()) return;
  PaintTab(a, activeButtonColor_, activeButtonColor_);
  if (layout_.IsSliver(a)) return;
  const RECT& r = layout_.TabRect(a);
  int height = r.bottom - r.top;
  // The height test also guards the divisions below. In a tab 24 high the middle row keeps the
  // button colour, and row 1 is lightened by 11 * 80 / 24 = 36 percent.
  if (layout_.slope == 0 && height > 0) {
    TCanvas* canvas = Canvas();
    int middle = (r.top + r.bottom) / 2;
    auto row = [&](int y, int percent) {
      canvas->Pen()->SetColor(LightenColor(buttonColor_, percent));
      canvas->MoveTo(r.left, y);
      canvas->LineTo(r.right, y);
    };
    for (int y = middle; y >= r.top + 1; --y) row(y, (middle - y) * kActiveShade / height);
    for (int y = middle; y <= r.bottom - 1; ++y) row(y, (y - middle) * kActiveShade / height);
  }
  // Centred in the rectangle as cut: a title of 40 in a tab cut to 28 starts 6 pixels left of it,
  // and TextRect clips it.
  DrawTitle(a, r.left + ((r.right - r.left - layout_.widths[static_cast<size_t>(a)]) >> 1), activeFontColor_);
}

// Does not check the range itself; callers test firstVisible or LastCutOff first.
void TZTPageTab::Scroll(int delta) {
  layout_.firstVisible += delta;
  CalculateTabRects();
  PaintTitles();
}

void TZTPageTab::MouseDown(TMouseButton button, TShiftState, int x, int y) {
  if (button != mbLeft) return;
  int h = Height(), lb = LeftButtonRight(), rb = RightButtonLeft();
  bool inHeight = y >= 0 && y < h;
  if (inHeight && x >= 0 && x < lb) {
    pressedArrow_ = 0;
    PaintSpinButtons();
    if (layout_.firstVisible > 0) Scroll(-1);
    return;
  }
  if (inHeight && x >= rb && x < Width()) {
    pressedArrow_ = 1;
    PaintSpinButtons();
    if (layout_.LastCutOff(kButtonScrollSlopes)) Scroll(1);
    return;
  }
  int i = layout_.TabAt(x, y);
  // A click on the active tab does nothing, even when that tab is cut off.
  if (i < 0 || i == layout_.active) return;
  layout_.active = i;
  // A clicked sliver becomes the first full tab, while a cut-off last tab is scrolled until it
  // fits or comes first.
  if (layout_.IsSliver(i)) {
    layout_.firstVisible = i;
  } else if (i == layout_.visibleEnd - 1 && layout_.LastCutOff(kKeyScrollSlopes)) {
    layout_.BringIntoView(i);
  }
  CalculateTabRects();
  PaintTitles();
  if (OnTitleChange) OnTitleChange(this, i);
}

// Any button released at any position raises both arrows.
void TZTPageTab::MouseUp(TMouseButton, TShiftState, int, int) {
  pressedArrow_ = -1;
  PaintSpinButtons();
}

void TZTPageTab::KeyDown(WORD& key, TShiftState) {
  // These tests keep firstVisible from dropping below 0 or passing the last title.
  if (key == VK_LEFT && layout_.firstVisible >= 1) Scroll(-1);
  if (key == VK_RIGHT && layout_.LastCutOff(kKeyScrollSlopes)) Scroll(1);
}

void TZTPageTab::KeyUp(WORD&, TShiftState) {}
