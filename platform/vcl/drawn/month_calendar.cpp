/*
 * Shows the month of one chosen date as six weeks of seven days and lets the mouse and keyboard
 * change that date. date_ is the only state: the title, the first cell and the selection are
 * worked out from it, so a change of date is also what turns the page. Dispatch handles clicks and
 * the wheel, DefaultHandler the keys; both end in SetDate, directly or through MoveMonths, and
 * SetDate repaints. Measure gives painting and hit testing the same geometry, computed afresh from
 * the font and the size.
 */
#include "platform/vcl/drawn/month_calendar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/drawn/panel.h"
#include "platform/vcl/controls/control_text.h"

namespace {

constexpr int kDefaultWidth = 191;
constexpr int kDefaultHeight = 154;
constexpr int kRows = 6;
constexpr int kDays = 7;
constexpr int kButtonWidth = 18;
constexpr int kWheelDelta = 120;
constexpr COLORREF kTodayFrame = RGB(255, 0, 0);

const char* const kWeekdayNames[kDays] = {"日", "一", "二", "三", "四", "五", "六"};

// Whole days make dates comparable with ==, which Paint relies on to find the selected day and
// today.
double DayOf(TDateTime t) { return std::floor(t.Val()); }

}  // namespace

TMonthCalendar::TMonthCalendar(TComponent* owner) : TCustomControl(owner) {
  TabStop = true;
  SetColor(clWindow);
  SetBounds(0, 0, kDefaultWidth, kDefaultHeight);
  date_ = DayOf(::Date());
}

void TMonthCalendar::SetDate(TDateTime date) {
  WORD y, m, d;
  DecodeDate(date, y, m, d);
  if (y == 0) return;  // outside the calendar's years
  date_ = DayOf(date);
  Invalidate();
}

// With a text height of 12 in the default 191 x 154: header 20, weekdays 16, grid from 36, cells
// 27 x 17, today line from 138. Rounding leaves spare pixels at the right edge and in the today
// line. Cells are at least 1 pixel, since Dispatch divides by their size.
TMonthCalendar::Layout TMonthCalendar::Measure() {
  int text = TextExtentIn(Font(), AnsiString()).cy;
  Layout l{};
  l.header = text + 8;
  l.weekdays = text + 4;
  l.gridTop = l.header + l.weekdays;
  int todayHeight = text + 4;
  l.cellWidth = std::max(Width() / kDays, 1);
  l.cellHeight = std::max((Height() - l.gridTop - todayHeight) / kRows, 1);
  l.todayTop = l.gridTop + kRows * l.cellHeight;
  return l;
}

// DayOfWeek counts from 1 for Sunday. 1 January 2004 is a Thursday (5), so the grid starts 4 days
// earlier, on 28 December 2003. At most 6 leading days plus 31 fit in the 42 cells.
double TMonthCalendar::GridStart() const {
  WORD y, m, d;
  DecodeDate(date_, y, m, d);
  TDateTime first;
  TryEncodeDate(y, m, 1, &first);
  return first.Val() - (DayOfWeek(first) - 1);
}

TRect TMonthCalendar::PrevButton() { return Rect(2, 2, 2 + kButtonWidth, Measure().header - 2); }

TRect TMonthCalendar::NextButton() { return Rect(Width() - 2 - kButtonWidth, 2, Width() - 2, Measure().header - 2); }

TRect TMonthCalendar::TodayLine() {
  Layout l = Measure();
  return Rect(0, l.todayTop, Width(), Height());
}

TRect TMonthCalendar::DayRect(TDateTime day) {
  double index = DayOf(day) - GridStart();
  if (index < 0 || index >= kRows * kDays) return TRect{};
  Layout l = Measure();
  int i = static_cast<int>(index);
  return Bounds((i % kDays) * l.cellWidth, l.gridTop + (i / kDays) * l.cellHeight, l.cellWidth, l.cellHeight);
}

// Counts months from year 0 so that year ends need no special case: January 2004 less one is 2004
// * 12 + 0 - 1 = 24047, which gives year 2003 and month 12. The day is cut to the new month's
// length, so 31 January moves to 29 February 2004, and moving back gives the 29th. A move outside
// years 1 to 9999 does nothing.
void TMonthCalendar::MoveMonths(int months) {
  WORD y, m, d;
  DecodeDate(date_, y, m, d);
  int total = y * 12 + (m - 1) + months;
  int year = total / 12, month = total % 12 + 1;
  if (year < 1 || year > 9999) return;
  TDateTime moved;
  TryEncodeDate(static_cast<WORD>(year), static_cast<WORD>(month),
                static_cast<WORD>(std::min<int>(d, DaysInAMonth(static_cast<WORD>(year), static_cast<WORD>(month)))),
                &moved);
  SetDate(moved);
}

bool TMonthCalendar::WantsKey(WORD key) const {
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

void TMonthCalendar::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (TabStop && CanFocus()) SetFocus();
      TPoint p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
      auto inside = [&](const TRect& r) { return p.x >= r.Left && p.x < r.Right && p.y >= r.Top && p.y < r.Bottom; };
      Layout l = Measure();
      // The today line is tested before the grid because the grid test has no lower limit of its
      // own.
      if (inside(PrevButton())) {
        MoveMonths(-1);
      } else if (inside(NextButton())) {
        MoveMonths(1);
      } else if (inside(TodayLine())) {
        SetDate(::Date());
      } else if (p.y >= l.gridTop && p.x >= 0 && p.x < l.cellWidth * kDays) {
        // Row times seven plus column. With 27 x 17 cells from y 36, a click at (60, 60) is row 1,
        // column 2, index 9: in January 2004 that is the 6th. A grey day of a neighbouring month
        // can be picked as well and brings up its month.
        int index = (p.y - l.gridTop) / l.cellHeight * kDays + p.x / l.cellWidth;
        SetDate(GridStart() + index);
      }
      break;
    }
    case WM_MOUSEWHEEL:
      // The distance is signed, so the high word must be read as a short. Only its direction
      // counts: each message moves one month, and rolling up goes back.
      MoveMonths(static_cast<short>(HIWORD(message.WParam)) > 0 ? -1 : 1);
      message.Result = 0;
      return;
  }
  // Passed on after the date is set, so the base class handles the click with the new date in
  // place.
  TCustomControl::Dispatch(message);
}

void TMonthCalendar::DefaultHandler(TMessage& message) {
  if (message.Msg == WM_KEYDOWN) {
    WORD y, m, d;
    DecodeDate(date_, y, m, d);
    switch (message.WParam) {
      // Plain day arithmetic crosses month ends by itself; SetDate refuses a result outside the
      // calendar's years.
      case VK_LEFT:
        SetDate(date_ - 1);
        return;
      case VK_RIGHT:
        SetDate(date_ + 1);
        return;
      case VK_UP:
        SetDate(date_ - kDays);
        return;
      case VK_DOWN:
        SetDate(date_ + kDays);
        return;
      case VK_PRIOR:
        MoveMonths(-1);
        return;
      case VK_NEXT:
        MoveMonths(1);
        return;
      case VK_HOME:
        SetDate(date_ - (d - 1));
        return;
      case VK_END:
        SetDate(date_ + (DaysInAMonth(y, m) - d));
        return;
    }
  }
  TCustomControl::DefaultHandler(message);
}

void TMonthCalendar::Paint() {
  TCanvas* canvas = Canvas();
  HDC dc = canvas->Handle();
  if (!dc) return;
  Layout l = Measure();
  WORD year, month, day;
  DecodeDate(date_, year, month, day);
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(Rect(0, 0, Width(), l.header));
  // Frame3D shrinks the rectangle it is given, so it gets a copy and `button` stays whole for
  // centring the arrow.
  for (TRect button : {PrevButton(), NextButton()}) {
    TRect edge = button;
    Frame3D(canvas, &edge, clBtnHighlight, clBtnShadow, 1);
    bool left = button.Left < Width() / 2;
    int cx = (button.Left + button.Right) / 2, cy = (button.Top + button.Bottom) / 2;
    TPoint arrow[3] = {
        {left ? cx - 2 : cx + 2, cy}, {left ? cx + 2 : cx - 2, cy - 4}, {left ? cx + 2 : cx - 2, cy + 4}};
    canvas->Pen()->SetColor(clWindowText);
    canvas->Brush()->SetColor(clWindowText);
    canvas->Polygon(arrow, 3);
  }
  // Text below goes straight to the device context, so font and background mode are set there
  // rather than through the canvas.
  SelectObject(dc, Font()->Handle());
  SetBkMode(dc, TRANSPARENT);
  char text[32];
  std::snprintf(text, sizeof text, "%d年%d月", year, month);
  RECT title{0, 0, Width(), l.header};
  SetTextColor(dc, ColorToRGB(Font()->Color()));
  DrawTextA(dc, text, -1, &title, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  for (int i = 0; i < kDays; ++i) {
    RECT cell{i * l.cellWidth, l.header, (i + 1) * l.cellWidth, l.gridTop - 1};
    DrawTextA(dc, kWeekdayNames[i], -1, &cell, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  }
  canvas->Pen()->SetColor(clBtnShadow);
  canvas->MoveTo(2, l.gridTop - 1);
  canvas->LineTo(Width() - 2, l.gridTop - 1);
  // Today is read once for the whole pass, so the framed cell and the bottom line agree even when
  // midnight falls in between.
  double start = GridStart(), today = DayOf(::Date());
  for (int i = 0; i < kRows * kDays; ++i) {
    double value = start + i;
    WORD y, m, d;
    DecodeDate(value, y, m, d);
    TRect cell = DayRect(value);
    // The selected day lies in the shown month by definition, so the grey of other months never
    // applies to it.
    bool selected = value == date_;
    if (selected) {
      canvas->Brush()->SetColor(Focused() ? clHighlight : clBtnFace);
      canvas->FillRect(cell);
    }
    // Drawn after the selection's fill, so that a selected today shows both. The brush is created
    // here and must be deleted here.
    if (value == today) {
      HBRUSH frame = CreateSolidBrush(kTodayFrame);
      RECT r = cell.ToRECT();
      FrameRect(dc, &r, frame);
      DeleteObject(frame);
    }
    TColor color = m != month              ? clGrayText
                   : selected && Focused() ? TColor{kSystemColorFlag | COLOR_HIGHLIGHTTEXT}
                                           : Font()->Color();
    SetTextColor(dc, ColorToRGB(color));
    // The canvas's fills and lines make the background opaque in the brush's colour.
    SetBkMode(dc, TRANSPARENT);
    std::snprintf(text, sizeof text, "%d", d);
    RECT r = cell.ToRECT();
    DrawTextA(dc, text, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  }
  WORD ty, tm, td;
  DecodeDate(today, ty, tm, td);
  std::snprintf(text, sizeof text, "今天: %d-%d-%d", ty, tm, td);
  SetTextColor(dc, ColorToRGB(Font()->Color()));
  SetBkMode(dc, TRANSPARENT);
  RECT bottom = TodayLine().ToRECT();
  DrawTextA(dc, text, -1, &bottom, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  TCustomControl::Paint();
}
