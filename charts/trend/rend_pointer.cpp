// TRendForm and the pointer: tracking, the XOR cross-hair with its axis
// labels, the data window, the split and scroll drags and the double click.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "charts/trend/chart_gdi.h"
#include "charts/trend/rend_form.h"
#include "charts/trend/trend_rules.h"
#include "marketdata/theme.h"
#include "marketdata/instruments/time_zones.h"

namespace {

// Size in pixels of the two label bitmaps. DrawCrossHair cuts the label rectangles to it, so
// longer text is clipped rather than read from outside the bitmap.
constexpr int kLabelWidth = 80;
constexpr int kLabelHeight = 30;
constexpr int kCrossHairEntry = 15;  // COLOR16
constexpr int kLabelBackEntry = 24;  // COLOR25
constexpr int kFont10 = 9;
constexpr int kSplitReach = 5;

// Labels repaint on every change: the data window changes only what differs.
void PaintLabel(TLabel* label, int entry) {
  const TColor colour = static_cast<TColor>(Theme(entry));
  if (label->Font()->Color() != colour) label->Font()->SetColor(colour);
}
void ShowText(TLabel* label, const char* text) {
  if (label->Caption() != AnsiString(text)) label->SetCaption(text);
}
void Place(TControl* control, int top) {
  if (control->Top() != top) control->SetTop(top);
}
void Reveal(TControl* control, bool shown) {
  if (control->Visible() != shown) control->SetVisible(shown);
}

// A market date and time in the display zone: the date steps with the hour
// when the shift crosses midnight (an hour of 24 is 0:00 of the next day).
PACKTIME InDisplayZone(const SeriesInstrument& s, PACKTIME date, int hour, int minute) {
  if ((date & ~kPackTimeBits) == 0) {  // no day to step: the time alone
    ShiftHourForZone(gTimeZones, s.instrument.market, s.cls, hour);
    return MakePackTime(0, 0, 0, static_cast<unsigned>(hour), static_cast<unsigned>(minute));
  }
  // The time bits of the date are replaced by the given hour and minute before the shift, so a
  // date that already carries a time, such as a tick's, can be passed in as it is.
  PACKTIME t = (date & ~kPackTimeBits) |
               MakePackTime(0, 0, 0, static_cast<unsigned>(hour), static_cast<unsigned>(minute));
  ShiftToZoneTime(gTimeZones, s.instrument.market, s.cls, t);
  return t;
}

// The left edge is outside and the other three are inside: for a plot from 50 to 200, x = 50 fails
// while 51 and 200 pass.
bool InPlot(const RECT& r, int x, int y) { return r.left < x && x <= r.right && r.top <= y && y <= r.bottom; }

void ClientToScreenPoint(HWND window, int& x, int& y) {
  POINT p{x, y};
  ClientToScreen(window, &p);
  x = p.x;
  y = p.y;
}

}  // namespace

// SetCursorPos makes Windows send a mouse move. IgnoreNextMove is set first so that FormMouseMove
// swallows it instead of treating it as the user's hand. LastPointer keeps the client coordinates,
// which TrackAt compares to tell whether a keyboard step still holds.
void TRendForm::MoveCursorTo(int x, int y) {
  IgnoreNextMove = true;
  int sx = x, sy = y;
  ClientToScreenPoint(Handle(), sx, sy);
  SetCursorPos(sx, sy);
  LastPointer = {x, y};
}

void TRendForm::HideDataWindow() { WatchPage->SetVisible(false); }

bool TRendForm::OverDataWindow(int x, int y) const {
  return WatchPage->Visible() && WatchPage->Left() <= x && x < WatchPage->Left() + WatchPage->Width() &&
         WatchPage->Top() <= y && y < WatchPage->Top() + WatchPage->Height();
}

void TRendForm::CrossHairOff() {
  EraseCrossHair();
  HideDataWindow();
  // Cleared before TrackAt runs, so the labels come back without the lines and the data window
  // stays hidden.
  CrossHairOn = false;
  // The labels still follow a pointer over the chart, as a redraw shows them.
  if (!MouseTracked) return;
  POINT at{};
  GetCursorPos(&at);
  ::ScreenToClient(Handle(), &at);
  TrackAt(at.x, at.y);
}

// One request covers hover and leave, and MouseTracked keeps it from being repeated on each move.
// Windows ends the request once the leave is reported, so tracking resumes only after the flag has
// been cleared.
void TRendForm::TrackPointer() {
  if (MouseTracked) return;
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, Handle(), HOVER_DEFAULT};
  TrackMouseEvent(&track);
  MouseTracked = true;
}

void TRendForm::FormMouseMove(int x, int y) {
  // Comes before the test for an ignored move, so that even a move made by MoveCursorTo starts the
  // tracking.
  TrackPointer();
  if (IgnoreNextMove) {
    IgnoreNextMove = false;
    return;
  }
  if (SideViewShown()) return;
  // A real move ends keyboard stepping. This must precede TrackAt, which reads the flag.
  KeyboardTick = false;
  TrackAt(x, y);
  LastPointer = {x, y};
}

// Finds the tick or minute point under x and passes it on to the tracker of the mode shown.
// Redrawing code and the cross-hair switches can call it with any client position, as it does not
// touch LastPointer.
void TRendForm::TrackAt(int x, int y) {
  if (SideViewShown()) return;
  if (Attr.viewFlags & kTrendModeTicks) {
    FollowTickBuffer();
    // The keyboard reading is used only while the position is exactly the one stored last; at any
    // other place the price is taken from y as for the mouse.
    const bool keys = KeyboardTick && LastPointer.x == x && LastPointer.y == y;
    TrackTickPoint(x, y, Ticks.SetCursorAt(x), keys);
    return;
  }
  BYTE history = 0;
  // The lookups come before TrackTrendPoint, which needs the point, the history mark and the
  // current day together.
  const MinutePoint* point = Trend.PointAt(x, history);
  Trend.SetCurrentAt(x);
  TrackTrendPoint(x, y, point, history);
}

// Updates the data window, then the price and time labels, then the split line. The labels are
// drawn whether or not the cross-hair is on; CrossHairOn only decides about the lines and the
// window.
void TRendForm::TrackTrendPoint(int x, int y, const MinutePoint* point, BYTE history) {
  const SeriesInstrument s = Describe();
  if (CrossHairOn) {
    WatchPage->SetVisible(true);
    FillDataWindow(x, point, true, history != 0);
  } else {
    HideDataWindow();
  }
  const auto& days = Trend.Days();
  const RECT plot = Trend.PlotRect();
  const int axisY = ChartRect.bottom - 16;
  if (!days.empty() && InPlot(plot, x, y)) {
    // The first day supplies the decimals, divisor and pane border for the whole plot, also when
    // several days are shown.
    const _TickData& first = *days.front();
    char price[32] = "";
    char time[32] = "";
    if (y < first.GetVolumeRect().top) {
      // Below the zero price the label stays at 0 instead of turning negative.
      const int value = std::max(Trend.YToPrice(y), 0);
      char format[16];
      // Builds the format at run time: 2 decimals give "%6.2f". The width pads short prices on the
      // left, so 9.5 becomes "  9.50", and the blanks are skipped before drawing.
      std::snprintf(format, sizeof format, "%%6.%uf", static_cast<unsigned>(first.decimals));
      std::snprintf(price, sizeof price, format,
                    static_cast<double>(value) * PriceUnit(s.divisor, s.decimals) / (first.divisor ? first.divisor : 1));
    } else {
      const int volume = Trend.YToVolume(y);
      const bool hundreds = s.marketType == 1 || s.marketType == 4 || s.classFlag;
      // For these markets the volume is shown in hundreds with the rest cut off: 12345 gives 123.
      if (volume >= 0) std::snprintf(price, sizeof price, "%d", static_cast<int>(hundreds ? volume * 0.01 : volume));
    }
    // Without a point or a valid current day the time stays empty, and DrawCrossHair then shows no
    // time label.
    if (point && Trend.currentDay >= 0 && Trend.currentDay < static_cast<int>(days.size())) {
      const PACKTIME t = InDisplayZone(s, days[Trend.currentDay]->date, point->hour, point->minute);
      std::snprintf(time, sizeof time, "%02u/%02u %02u:%02u", PackMonth(t), PackDay(t), PackHour(t), PackMinute(t));
    }
    const char* trimmed = price;
    while (*trimmed == ' ') ++trimmed;
    DrawCrossHair(x, y, trimmed, time, ChartRect.right, axisY, CrossHairOn);
  } else if (LastDrawn.x != 0 || LastDrawn.y != 0) {
    // Off the plot (a drag holding the mouse past its edge) the cross-hair
    // goes, as a redraw there shows none.
    EraseCrossHair();
  }
  // Split feedback.
  const int split = Trend.GetSplitY();
  if (std::abs(y - split) < kSplitReach || Trend.SplitDrag()) {
    CursorIndex = 1;
    if (Trend.SplitDrag()) {
      // With the cross-hair on, its horizontal line already crosses the plot at y. A second XOR
      // there would wipe it out, so only the pieces left and right of the plot are drawn.
      XorSplitLine(y, LastSplitY, CrossHairOn);
      SplitMoved = true;
      LastSplitY = y;
    }
  } else {
    CursorIndex = 0;
  }
}

void TRendForm::TrackTickPoint(int x, int y, const TICKREC* tick, bool keyboard) {
  const SeriesInstrument s = Describe();
  if (CrossHairOn) {
    WatchPage->SetVisible(true);
    FillDataWindow(x, tick, false, false);
  } else {
    HideDataWindow();
  }
  const RECT plot = Ticks.PlotRect();
  const int axisY = ChartRect.bottom - 16;
  if (InPlot(plot, x, y)) {
    char price[32] = "";
    char time[32] = "";
    const double divisor = Ticks.divisor ? Ticks.divisor : 1;
    char format[16];
    std::snprintf(format, sizeof format, "%%6.%uf", static_cast<unsigned>(Ticks.decimals));
    // Above a ratio of 0.9 the price pane counts as filling the plot, so every y is read as a
    // price.
    if (y < Ticks.VolumePlotRect().top || Ticks.ratio > 0.9f) {
      // The keyboard value is printed as YToPrice returns it; the mouse value still has to be
      // scaled by the price unit and the divisor.
      if (keyboard)
        std::snprintf(price, sizeof price, format, static_cast<double>(Ticks.YToPrice(y, true)));
      else
        std::snprintf(price, sizeof price, format,
                      static_cast<double>(Ticks.YToPrice(y, false)) * PriceUnit(s.divisor, s.decimals) / divisor);
    } else {
      const int volume = Ticks.YToVolume(y);
      if (volume >= 0) std::snprintf(price, sizeof price, "%d", volume);
    }
    if (tick) {
      const PACKTIME t = InDisplayZone(s, tick->time, static_cast<int>(PackHour(tick->time)),
                                       static_cast<int>(PackMinute(tick->time)));
      std::snprintf(time, sizeof time, "%02u/%02u %02u:%02u", PackMonth(t), PackDay(t), PackHour(t), PackMinute(t));
    }
    const char* trimmed = price;
    while (*trimmed == ' ') ++trimmed;
    DrawCrossHair(x, y, trimmed, time, ChartRect.right, axisY, CrossHairOn);
  } else if (LastDrawn.x != 0 || LastDrawn.y != 0) {
    // Off the plot (a drag holding the mouse past its edge) the cross-hair
    // goes, as a redraw there shows none.
    EraseCrossHair();
  }
  if (std::abs(y - Ticks.splitY) < kSplitReach || Ticks.splitDrag) {
    CursorIndex = 1;
    if (Ticks.splitDrag) {
      XorSplitLine(y, LastSplitY, false);
      SplitMoved = true;
      LastSplitY = y;
    }
    // The split line wins over the time strip: near it or while dragging it, nothing is scrolled.
    return;
  }
  const RECT strip = Ticks.TimeStripRect();
  const bool inStrip = strip.left < x && x < strip.right && strip.top < y && y < strip.bottom;
  CursorIndex = inStrip || Ticks.scrollDrag ? 2 : 0;
  if (Ticks.scrollDrag && Ticks.spacing > 0) {
    // Whole ticks only. With a spacing of 4, a drag from 100 to 90 gives 10 / 4 = 2 ticks; the
    // start becomes 92, and the 2 pixels left over count towards the next move. Dragging left goes
    // to later ticks.
    const int shift = static_cast<int>((Ticks.dragStartX - x) / Ticks.spacing);
    if (shift != 0 && Ticks.count > 0) {
      const int from = Ticks.FirstShown();
      // Keeps the first tick within 0 to count - 1, so at least one tick remains to show however
      // far the drag goes.
      Ticks.first = std::clamp(from + shift, 0, Ticks.count - 1);
      // The start moves by the ticks scrolled, not to the pointer: the part
      // of a tick the pointer went beyond them counts towards the next move,
      // so small moves scroll as far as one long one.
      Ticks.dragStartX -= static_cast<int>(std::lround(shift * Ticks.spacing));
      Redraw(false);
    }
  }
}

void TRendForm::CopyStrip(HDC window, HDC memory, const RECT& r) {
  BitBlt(window, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, r.left, r.top, SRCCOPY);
}

// Drawing the same line twice with R2_XORPEN restores the pixels, which is how lines are removed
// without repainting the chart. Both calls must use the same end points and colour. The old pen is
// selected back before the delete, since GDI objects must not be deleted while selected.
void TRendForm::XorLine(HDC dc, int x1, int y1, int x2, int y2) {
  HPEN pen = CreatePen(PS_SOLID, 1, Theme(kCrossHairEntry));
  HGDIOBJ old = SelectObject(dc, pen);
  const int mode = SetROP2(dc, R2_XORPEN);
  DrawLine(dc, x1, y1, x2, y2);
  SetROP2(dc, mode);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// The lines are XORed into the offscreen bitmap and copied to the window in strips, while the
// labels go to the window alone. The order matters: old lines out, new lines in, strips copied,
// old label areas restored, new labels on top.
void TRendForm::DrawCrossHair(int x, int y, const char* price, const char* time, int right, int axisY, bool lines) {
  if (!offscreen_) return;
  HDC window = GetDC(Handle());
  HDC memory = CreateCompatibleDC(window);
  HGDIOBJ oldBitmap = SelectObject(memory, offscreen_);
  const RECT plot = (Attr.viewFlags & 0xE) ? Ticks.PlotRect() : Trend.PlotRect();
  const POINT old = LastDrawn;
  const bool hadOld = old.x != 0 || old.y != 0;
  const auto drawLines = [&](POINT p) {
    XorLine(memory, plot.left, p.y, plot.right, p.y);
    XorLine(memory, p.x, plot.top, p.x, plot.bottom);
  };
  // Old lines are taken out only if they were really drawn; XORing them otherwise would paint them
  // in.
  if (lines && hadOld && LinesShown) drawLines(old);
  for (HBITMAP* label : {&priceLabel_, &timeLabel_})
    if (!*label) *label = CreateCompatibleBitmap(window, kLabelWidth, kLabelHeight);
  HDC labelDc = CreateCompatibleDC(window);
  if (!labelFont_) labelFont_ = CreateThemeFont(kFont10);
  HFONT font = labelFont_;
  SIZE sizes[2] = {};
  const char* texts[2] = {price, time};
  HBITMAP labels[2] = {priceLabel_, timeLabel_};
  for (int i = 0; i < 2; ++i) {
    HGDIOBJ b = SelectObject(labelDc, labels[i]);
    HGDIOBJ f = SelectObject(labelDc, font);
    HBRUSH fill = CreateSolidBrush(Theme(kCrossHairEntry));
    RECT all{0, 0, kLabelWidth, kLabelHeight};
    // The bitmap is filled with the cross-hair colour and the text is put at 1, 1 on its own
    // opaque background. As the label is 2 pixels larger than the text, a one-pixel frame remains.
    FillRect(labelDc, &all, fill);
    DeleteObject(fill);
    SetBkMode(labelDc, OPAQUE);
    SetTextColor(labelDc, Theme(kCrossHairEntry));
    SetBkColor(labelDc, Theme(kLabelBackEntry));
    const int length = static_cast<int>(std::strlen(texts[i]));
    TextOutA(labelDc, 1, 1, texts[i], length);
    GetTextExtentPoint32A(labelDc, texts[i], length, &sizes[i]);
    SelectObject(labelDc, f);
    SelectObject(labelDc, b);
  }
  if (lines) drawLines({x, y});
  if (lines) {
    // Both the new and the old position are copied, each as a three-pixel strip per line. The
    // point 0, 0 stands for no cross-hair and is skipped.
    for (POINT p : {POINT{x, y}, old}) {
      if (p.x == 0 && p.y == 0) continue;
      CopyStrip(window, memory, RECT{plot.left, p.y - 1, plot.right + 1, p.y + 2});
      CopyStrip(window, memory, RECT{p.x - 1, plot.top, p.x + 2, plot.bottom + 1});
    }
  }
  // The old labels go where they were, whatever moved the cross-hair since.
  for (const RECT& shown : labelsShown_)
    if (shown.right > shown.left) CopyStrip(window, memory, shown);
  DeleteDC(labelDc);
  const int rightAxis = std::max(percentWidth_, 2);
  // The label is as high as the text plus 2, so this top puts its lower edge right at y.
  const int priceX = right - rightAxis + 3, priceY = y - sizes[0].cy - 2;
  int timeX = x;
  // Keeps the time label inside the chart. With right at 600, a text of 70 and x at 550, the end
  // would be 622, so the label starts at 524 and ends at 596.
  if (timeX + sizes[1].cx + 2 >= right) timeX = right - sizes[1].cx - 2 - 4;
  // Empty text gives an empty rectangle, which both ShowLabels and the restoring loop pass over.
  const auto label = [](const char* text, int left, int top, SIZE size) {
    return text[0] ? RECT{left, top, left + std::min<int>(size.cx + 2, kLabelWidth),
                          top + std::min<int>(size.cy + 2, kLabelHeight)}
                   : RECT{};
  };
  labelsShown_[0] = label(price, priceX, priceY, sizes[0]);
  labelsShown_[1] = label(time, timeX, axisY + 1, sizes[1]);
  ShowLabels(window);
  SelectObject(memory, oldBitmap);
  DeleteDC(memory);
  ReleaseDC(Handle(), window);
  // Stored last, as the code above still needs the former position. The next call and
  // EraseCrossHair use these two values to take the lines out again.
  LastDrawn = {x, y};
  LinesShown = lines;
}

// Copies the finished bitmaps to the rectangles in labelsShown_ without rendering the text again,
// so it can also put the labels back after the chart has been copied over them.
void TRendForm::ShowLabels(HDC window) {
  if (!priceLabel_ || !timeLabel_) return;
  HDC labelDc = CreateCompatibleDC(window);
  const HBITMAP bitmaps[2] = {priceLabel_, timeLabel_};
  for (int i = 0; i < 2; ++i) {
    const RECT& r = labelsShown_[i];
    if (r.right <= r.left) continue;
    HGDIOBJ b = SelectObject(labelDc, bitmaps[i]);
    BitBlt(window, r.left, r.top, r.right - r.left, r.bottom - r.top, labelDc, 0, 0, SRCCOPY);
    SelectObject(labelDc, b);
  }
  DeleteDC(labelDc);
}

// Takes the lines out of the offscreen bitmap first, then copies the chart to the window. The
// labels exist only on the window, so that copy covers them; their rectangles are emptied
// beforehand so that ShowLabels would find nothing to draw.
void TRendForm::EraseCrossHair() {
  if (offscreen_ && LinesShown && (LastDrawn.x != 0 || LastDrawn.y != 0)) {
    HDC window = GetDC(Handle());
    HDC memory = CreateCompatibleDC(window);
    HGDIOBJ old = SelectObject(memory, offscreen_);
    const RECT plot = (Attr.viewFlags & 0xE) ? Ticks.PlotRect() : Trend.PlotRect();
    XorLine(memory, plot.left, LastDrawn.y, plot.right, LastDrawn.y);
    XorLine(memory, LastDrawn.x, plot.top, LastDrawn.x, plot.bottom);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(Handle(), window);
  }
  labelsShown_[0] = labelsShown_[1] = RECT{};
  CopyChartToWindow();
  LastDrawn = {0, 0};
  LinesShown = false;
}

// Removes the line at erase and draws one at y, both by XOR. A negative erase means no line is up
// yet, which is why FormMouseUp resets LastSplitY to -1. If y has not changed, the line is removed
// and drawn again and stays visible.
void TRendForm::XorSplitLine(int y, int erase, bool piecesOnly) {
  // The split line goes straight into the offscreen bitmap, so the frame held there no longer
  // counts as valid.
  frame_.valid = false;
  if (!offscreen_) return;
  HDC window = GetDC(Handle());
  HDC memory = CreateCompatibleDC(window);
  HGDIOBJ old = SelectObject(memory, offscreen_);
  const RECT plot = Trend.PlotRect();
  const auto line = [&](int at) {
    if (piecesOnly) {
      XorLine(memory, ChartRect.left, at, plot.left, at);
      XorLine(memory, plot.right, at, ChartRect.right, at);
    } else {
      XorLine(memory, ChartRect.left, at, ChartRect.right, at);
    }
    CopyStrip(window, memory, RECT{ChartRect.left, at - 1, ChartRect.right, at + 2});
  };
  if (erase >= 0) line(erase);
  line(y);
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(Handle(), window);
}

// The trend flag tells the type behind point: MinutePoint when true, TICKREC when false. The
// caller must keep the two in step, as the cast cannot check it. The history flag has effect only
// together with trend.
void TRendForm::FillDataWindow(int x, const void* point, bool trend, bool history) {
  const SeriesInstrument s = Describe();
  ShowText(Captions[5], "均价");
  ShowText(Captions[6], s.marketType == 1 || s.marketType == 6 ? "金额" : "持仓");
  const bool shortForm = history && trend;
  for (TControl* c : {static_cast<TControl*>(Captions[2]), static_cast<TControl*>(Captions[3]),
                      static_cast<TControl*>(Label8), static_cast<TControl*>(Label17)})
    Reveal(c, !shortForm);
  // The short form hides the change and percentage rows. Rows are 29 pixels apart, so the three
  // lower ones move up by 58, for example from 132 to 74.
  const int tops[3] = {shortForm ? 74 : 132, shortForm ? 103 : 161, shortForm ? 132 : 190};
  TLabel* lower[3][2] = {{Captions[4], Label9}, {Captions[5], Label10}, {Captions[6], Label12}};
  for (int i = 0; i < 3; ++i) {
    Place(lower[i][0], tops[i]);
    Place(lower[i][1], tops[i] + 13);
  }
  // Measured after the rows are placed, since the window ends just below the last one.
  const int height = Label12->Top() + Label12->Height() + 2;
  if (WatchPage->Height() != height) WatchPage->SetHeight(height);
  for (TLabel* caption : Captions) PaintLabel(caption, 30);
  for (TLabel* l : {Label6, Label13, Label7, Label8, Label17, Label10}) PaintLabel(l, 30);
  PaintLabel(Label9, 32);
  PaintLabel(Label12, 32);
  // With no point under the pointer, dashes replace the values so that those of an earlier point
  // do not linger.
  if (!point) {
    for (TLabel* l : {Label6, Label7, Label8, Label17, Label9, Label10, Label12}) ShowText(l, "------");
    ShowText(Label13, "");
    return;
  }
  const double divisor = s.divisor ? s.divisor : 1;
  const double unit = s.volumeUnit ? s.volumeUnit : 1;
  // Without a quote this is 0, and the percentage below is then given as 0 instead of dividing by
  // it.
  const DWORD prevClose = s.quote ? s.quote->prevClose : 0;
  char format[16];
  std::snprintf(format, sizeof format, "%%-8.%uf", static_cast<unsigned>(s.decimals));
  char text[48];
  DWORD price = 0;
  double volume = 0;
  double third = 0;
  int hour = 0, minute = 0;
  PACKTIME date = 0;
  double average = 0;
  if (trend) {
    const auto* p = static_cast<const MinutePoint*>(point);
    price = p->recordPrice;
    volume = p->volume;
    third = p->third;
    hour = p->hour;
    minute = p->minute;
    const auto& days = Trend.Days();
    // If no day is current the date stays 0, and InDisplayZone then shifts the hour alone.
    if (Trend.currentDay >= 0 && Trend.currentDay < static_cast<int>(days.size())) date = days[Trend.currentDay]->date;
    average = Trend.ValueOfAverageAt(x);
  } else {
    const auto* t = static_cast<const TICKREC*>(point);
    price = t->price;
    volume = t->volume;
    third = t->amount;
    hour = static_cast<int>(PackHour(t->time));
    minute = static_cast<int>(PackMinute(t->time));
    date = t->time;
    average = Ticks.AverageAt(x);
  }
  const PACKTIME shown = InDisplayZone(s, date, hour, minute);
  std::snprintf(text, sizeof text, "%u%02u%02u", PackYear(shown), PackMonth(shown), PackDay(shown));
  ShowText(Label6, text);
  std::snprintf(text, sizeof text, "%02u:%02u", PackHour(shown), PackMinute(shown));
  ShowText(Label13, text);
  // History points get the neutral colour 19, because prevClose belongs to the current quote and
  // not to the day being shown.
  const int priceColour = history && trend ? 19 : PriceColorIndex(price, prevClose);
  std::snprintf(text, sizeof text, format, price / divisor);
  ShowText(Label7, text);
  PaintLabel(Label7, priceColour);
  // The price becomes a double before subtracting, as an unsigned difference would wrap on a fall.
  // With price 990, prevClose 1000 and divisor 100 this gives -0.10, and the percentage is -1.00%.
  const double change = (static_cast<double>(price) - prevClose) / divisor;
  std::snprintf(text, sizeof text, format, change);
  ShowText(Label8, text);
  const int changeColour = change > 0 ? 20 : change < 0 ? 18 : 19;
  PaintLabel(Label8, changeColour);
  std::snprintf(text, sizeof text, "%+.2f%%", prevClose ? (static_cast<double>(price) - prevClose) * 100.0 / prevClose : 0.0);
  ShowText(Label17, text);
  PaintLabel(Label17, trend ? changeColour : priceColour);
  std::snprintf(text, sizeof text, "%-.0f", volume / unit);
  ShowText(Label9, text);
  std::snprintf(text, sizeof text, format, average / divisor);
  ShowText(Label10, text);
  PaintLabel(Label10, history && trend ? 19 : PriceColorIndex(static_cast<DWORD>(average), prevClose));
  const int type = s.marketType;
  // For types 1, 3 and 6 the amount is computed from volume and price: 50000 at unit 100 and a
  // price of 12.34 gives 500 * 12.34 * 100 = 617000. Type 4 shows 0, and the others show the
  // stored third value.
  if (trend) {
    if (type == 1 || type == 3 || type == 6)
      std::snprintf(text, sizeof text, "%-.0f", volume / unit * (price / divisor) * 100);
    else if (type == 4)
      std::snprintf(text, sizeof text, "0");
    else
      std::snprintf(text, sizeof text, "%-.0f", third);
  } else {
    if (type == 1 || type == 3 || type == 4 || type == 6)
      std::snprintf(text, sizeof text, "------");
    else
      std::snprintf(text, sizeof text, "%-.0f", third);
  }
  ShowText(Label12, text);
}

// Only notes which drag begins; the mouse moves carry it out and FormMouseUp ends it. A press on
// the data window starts none, though any button activates the form.
void TRendForm::FormMouseDown(TMouseButton button, int x, int y) {
  Activate();
  if (button != mbLeft || OverDataWindow(x, y)) return;
  // The mode bits decide which chart's split line can be caught, since both charts keep a position
  // of their own.
  if (std::abs(y - Trend.GetSplitY()) <= kSplitReach && !(Attr.viewFlags & 0xE)) Trend.SetSplitDrag(true);
  if (std::abs(y - Ticks.splitY) <= kSplitReach && (Attr.viewFlags & kTrendModeTicks)) Ticks.splitDrag = 1;
  const RECT strip = Ticks.TimeStripRect();
  if ((Attr.viewFlags & kTrendModeTicks) && strip.left < x && x < strip.right && strip.top < y && y < strip.bottom) {
    Ticks.scrollDrag = 1;
    Ticks.dragStartX = x;
  }
}

void TRendForm::FormMouseUp(int, int y) {
  // Shared end of both split drags. SplitMoved holds redraws back, so it is cleared before Redraw;
  // its former value is passed on, telling a real drag from a plain click on the line.
  const auto finish = [&](float ratio, auto apply) {
    apply(ratio);
    const bool moved = SplitMoved;
    SplitMoved = false;
    LastSplitY = -1;
    Redraw(moved);
  };
  if (Trend.SplitDrag() && Attr.viewFlags == 0) {
    const RECT plot = Trend.PlotRect();
    Trend.SetSplitDrag(false);
    finish(SplitRatio(y, plot.top, plot.bottom), [&](float r) { Trend.SetRatio(r); });
  } else if (Ticks.splitDrag && (Attr.viewFlags & kTrendModeTicks)) {
    const RECT plot = Ticks.PlotRect();
    Ticks.splitDrag = 0;
    finish(SplitRatio(y, plot.top, plot.bottom), [&](float r) { Ticks.ratio = r; });
  } else if (SplitMoved) {
    // The mode changed while the other mode's split line was held: the
    // redraws held back meanwhile are due, of the mode now shown.
    SplitMoved = false;
    LastSplitY = -1;
    Redraw(false);
  }
  // All drag state is cleared whichever branch ran, so a drag begun in one mode cannot go on in
  // the other.
  Trend.SetSplitDrag(false);
  Ticks.splitDrag = 0;
  Ticks.scrollDrag = 0;
  Ticks.dragStartX = 0;
  SplitMoved = false;
}

void TRendForm::FormDblClick() {
  if (SideViewShown()) return;
  POINT at{};
  GetCursorPos(&at);
  ::ScreenToClient(Handle(), &at);
  if (OverDataWindow(at.x, at.y)) return;
  if (CrossHairOn) {
    CrossHairOff();
  } else {
    CrossHairOn = true;
    // Marks that no lines are up, so the first DrawCrossHair has none to XOR out.
    LastDrawn = {0, 0};
    LinesShown = false;
    // Starts at the last tracked position, which may be the one set by MoveCursorTo.
    TrackAt(LastPointer.x, LastPointer.y);
  }
}
