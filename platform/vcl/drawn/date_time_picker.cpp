/*
 * Draws and edits a date or a time of day as three number fields inside a sunken frame. value_
 * holds both parts as whole days plus a fraction; the kind decides which part Fields splits out
 * and Store puts back, leaving the other as it was. Clicks arrive in Dispatch and move the
 * selection; arrow keys and digits arrive in DefaultHandler and end in Select or Store. Store runs
 * OnChange, while the public setters only repaint. Digits gather in typed_, which is emptied when
 * the selection, the kind or the focus changes.
 */
#include "platform/vcl/drawn/date_time_picker.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/drawn/panel.h"
#include "platform/vcl/controls/control_text.h"

namespace {

constexpr int kDefaultWidth = 186;
constexpr int kDefaultHeight = 21;
constexpr int kEdge = 2;
constexpr int kTextLeft = kEdge + 2;
constexpr int kFirstYear = 1601;
constexpr int kLastYear = 9999;
constexpr int kFields = 3;

const char* Separator(TDateTimeKind kind) { return kind == dtkDate ? "-" : ":"; }

}  // namespace

TDateTimePicker::TDateTimePicker(TComponent* owner) : TCustomControl(owner) {
  TabStop = true;
  SetColor(clWindow);
  SetBounds(0, 0, kDefaultWidth, kDefaultHeight);
  value_ = ::Now();
}

// value_ is left alone, so switching the kind back and forth loses neither part. Digits typed so
// far belonged to a field of the old kind and are dropped.
void TDateTimePicker::SetKind(TDateTimeKind kind) {
  kind_ = kind;
  field_ = 0;
  typed_.clear();
  Invalidate();
}

// A value before kFirstYear is ignored and the old one stays. SetDate and SetTime come through
// here too, so the same limit holds for them.
void TDateTimePicker::SetDateTime(TDateTime value) {
  WORD y, m, d;
  DecodeDate(value, y, m, d);
  if (y < kFirstYear) return;
  value_ = value;
  Invalidate();
}

TDateTime TDateTimePicker::Date() const { return std::floor(value_); }

TDateTime TDateTimePicker::Time() const { return value_ - std::floor(value_); }

void TDateTimePicker::SetDate(TDateTime date) { SetDateTime(std::floor(date.Val()) + Time().Val()); }

// Only the fraction of `time` counts: 2.25 sets 6:00 and adds no days.
void TDateTimePicker::SetTime(TDateTime time) {
  double t = time.Val();
  SetDateTime(std::floor(value_) + (t - std::floor(t)));
}

void TDateTimePicker::Fields(int values[3]) const {
  WORD a, b, c, ms;
  if (kind_ == dtkDate)
    DecodeDate(value_, a, b, c);
  else
    DecodeTime(value_, a, b, c, ms);
  values[0] = a;
  values[1] = b;
  values[2] = c;
}

int TDateTimePicker::Lowest(int field) const {
  if (kind_ == dtkTime) return 0;
  return field == 0 ? kFirstYear : 1;
}

// The last day depends on the year and month in `values`, so these must already be valid: 29 for
// 2004-2, 28 for 2005-2.
int TDateTimePicker::Highest(int field, const int values[3]) const {
  if (kind_ == dtkTime) return field == 0 ? 23 : 59;
  if (field == 0) return kLastYear;
  if (field == 1) return 12;
  return DaysInAMonth(static_cast<WORD>(values[0]), static_cast<WORD>(values[1]));
}

// Minutes and seconds are padded to two digits; the hour and the date fields are not, so widths
// change with the value.
AnsiString TDateTimePicker::FieldText(int field) const {
  int values[3];
  Fields(values);
  std::string s = std::to_string(values[field]);
  if (kind_ == dtkTime && field > 0 && s.size() < 2) s = "0" + s;
  return AnsiString(s);
}

AnsiString TDateTimePicker::Text() const {
  const char* separator = Separator(kind_);
  return FieldText(0) + separator + FieldText(1) + separator + FieldText(2);
}

// Adds up the widths of the fields and separators to the left, using the same texts as Text(), so
// the rectangle lies over what Paint drew.
TRect TDateTimePicker::FieldRect(int index) {
  const char* separator = Separator(kind_);
  int x = kTextLeft;
  for (int i = 0; i < index; ++i) x += TextExtentIn(Font(), FieldText(i) + separator).cx;
  int width = TextExtentIn(Font(), FieldText(index)).cx;
  return Rect(x, kEdge, x + width, Height() - kEdge);
}

// Reads the three fields, replaces one and encodes them again. Moving 2004-1-31 to month 2 cuts
// the day to 29. When encoding fails, value_ stays and OnChange does not run.
void TDateTimePicker::Store(int field, int v) {
  int values[3];
  Fields(values);
  values[field] = std::clamp(v, Lowest(field), Highest(field, values));
  // A shorter month cuts the day back.
  if (kind_ == dtkDate) values[2] = std::min(values[2], Highest(2, values));
  TDateTime part;
  if (kind_ == dtkDate) {
    if (!TryEncodeDate(static_cast<WORD>(values[0]), static_cast<WORD>(values[1]), static_cast<WORD>(values[2]), &part))
      return;
    value_ = part.Val() + Time().Val();
  } else {
    // Milliseconds are encoded as 0, so an edit of the time drops those value_ had.
    if (!TryEncodeTime(static_cast<WORD>(values[0]), static_cast<WORD>(values[1]), static_cast<WORD>(values[2]), 0,
                       &part))
      return;
    value_ = std::floor(value_) + part.Val();
  }
  Invalidate();
  if (OnChange) OnChange(this);
}

void TDateTimePicker::Select(int field) {
  field_ = std::clamp(field, 0, kFields - 1);
  typed_.clear();
  Invalidate();
}

bool TDateTimePicker::WantsKey(WORD key) const {
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

void TDateTimePicker::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (TabStop && CanFocus()) SetFocus();
      int x = GET_X_LPARAM(message.LParam);
      // A field reaches back to the middle of the separator before it.
      const int separator = TextExtentIn(Font(), Separator(kind_)).cx;
      // The last field that starts at or before the click wins: left of the text gives field 0,
      // right of it field 2.
      int field = 0;
      for (int i = 1; i < kFields; ++i)
        if (x >= FieldRect(i).Left - separator / 2) field = i;
      Select(field);
      break;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      typed_.clear();
      Invalidate();
      break;
  }
  TCustomControl::Dispatch(message);
}

void TDateTimePicker::DefaultHandler(TMessage& message) {
  if (message.Msg == WM_KEYDOWN) {
    int values[3];
    Fields(values);
    int lo = Lowest(field_), hi = Highest(field_, values), v = values[field_];
    switch (message.WParam) {
      case VK_LEFT:
        Select(field_ == 0 ? kFields - 1 : field_ - 1);
        return;
      case VK_RIGHT:
        Select((field_ + 1) % kFields);
        return;
      // Stepping wraps inside the field without carrying into its neighbour: minute 59 goes to 0
      // and the hour stays.
      case VK_UP:
        typed_.clear();
        Store(field_, v >= hi ? lo : v + 1);
        return;
      case VK_DOWN:
        typed_.clear();
        Store(field_, v <= lo ? hi : v - 1);
        return;
    }
  }
  if (message.Msg == WM_CHAR && message.WParam >= '0' && message.WParam <= '9') {
    int values[3];
    Fields(values);
    int hi = Highest(field_, values);
    typed_ += static_cast<char>(message.WParam);
    int v = std::stoi(typed_);
    if (v > hi) {  // too large with the earlier digits: start again with this one
      typed_ = std::string(1, static_cast<char>(message.WParam));
      v = typed_[0] - '0';
    }
    // A field is complete when another digit could not fit or its full length is reached. For a
    // month (hi 12), 3 is complete since 30 > 12, while 1 waits: a 2 then makes 12, a 5 makes 15
    // and starts again as 5.
    bool complete = v * 10 > hi || typed_.size() >= std::to_string(hi).size();
    // A value still below the lowest stays in typed_ only: for the year 2004, the entries 2, 20
    // and 200 are not stored.
    if (v >= Lowest(field_)) Store(field_, v);
    if (complete) {
      typed_.clear();
      if (field_ < kFields - 1) Select(field_ + 1);
    }
    message.Result = 0;
    return;
  }
  TCustomControl::DefaultHandler(message);
}

void TDateTimePicker::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  Frame3D(canvas, &r, clBtnShadow, clBtnHighlight, 1);
  Frame3D(canvas, &r, cl3DDkShadow, clBtnFace, 1);
  HDC dc = canvas->Handle();
  if (!dc) return;
  PrepareControlText(dc, this);
  AnsiString text = Text();
  int textHeight = TextExtentIn(Font(), text).cy;
  int y = (Height() - textHeight) / 2;
  TextOutA(dc, kTextLeft, y, text.c_str(), text.Length());
  // The selected field is painted a second time over the whole text, on a highlight bar as high as
  // the text.
  if (Focused()) {
    TRect f = FieldRect(field_);
    canvas->Brush()->SetColor(clHighlight);
    canvas->FillRect(Rect(f.Left, y, f.Right, y + textHeight));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    AnsiString part = FieldText(field_);
    TextOutA(dc, f.Left, y, part.c_str(), part.Length());
  }
  TCustomControl::Paint();
}
