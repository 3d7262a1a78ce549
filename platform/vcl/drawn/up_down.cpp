/*
 * Steps a number by mouse and mirrors it in the text of an associated control. Dispatch turns a
 * button press into Press, which steps once and starts a timer; each timer message runs Repeat
 * until Release ends the hold. The number lives both in position_ and in the associate's text, and
 * text that parses wins when Position or Step reads it. The half being held is kept in
 * pressedHalf_, which the repeat, the release and the painting all depend on.
 */
#include "platform/vcl/drawn/up_down.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/drawn/panel.h"

namespace {

constexpr int kDefaultWidth = 17;
constexpr int kDefaultHeight = 25;
constexpr UINT_PTR kRepeatTimer = 1;
constexpr int kArrowHalfWidth = 3;

// The integer in text, commas allowed between digits; false when there is none.
bool ParseNumber(const AnsiString& text, int* value) {
  std::string digits;
  // Commas and spaces are dropped wherever they stand, so "12,345" is read as 12345.
  for (char c : text.str())
    if (c != ',' && c != ' ') digits += c;
  if (digits.empty()) return false;
  // strtol reports overflow through errno and does not clear it, so an old error would reject a
  // good number.
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(digits.c_str(), &end, 10);
  // Text left after the number, as in "12a", is refused. The int limits matter where long is 64
  // bits wide. On failure the caller's value is untouched.
  if (*end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  *value = static_cast<int>(v);
  return true;
}

AnsiString FormatNumber(int value, bool thousands) {
  // Widened before negating, because the lowest int has no positive int counterpart.
  std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
  std::string out = value < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: for 12345 that is at i = 2,
    // giving "12,345". The sign is kept apart so it does not count as a digit.
    if (thousands && i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return AnsiString(out);
}

}  // namespace

TUpDown::TUpDown(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, kDefaultWidth, kDefaultHeight); }

void TUpDown::SetAssociate(TWinControl* control) {
  associate_ = control;
  if (associate_) WriteAssociate();
}

void TUpDown::SetMin(int value) {
  min_ = value;
  // Clamps the stored position to the new range and rewrites the text from it, so a typed number
  // that Position or Step has not read yet is replaced.
  SetPosition(position_);
}

void TUpDown::SetMax(int value) {
  max_ = value;
  SetPosition(position_);
}

// Stores what it reads, so it is not const. Text that is not a number leaves the last stored
// position in force.
int TUpDown::Position() {
  int typed = 0;
  if (associate_ && ParseNumber(associate_->Text(), &typed))
    position_ = std::clamp(typed, std::min(min_, max_), std::max(min_, max_));
  return position_;
}

void TUpDown::SetPosition(int value) {
  // std::clamp needs its bounds in order, and Min may lie above Max.
  position_ = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
  WriteAssociate();
}

void TUpDown::SetThousands(bool thousands) {
  thousands_ = thousands;
  WriteAssociate();
}

void TUpDown::SetOrientation(TUDOrientation orientation) {
  orientation_ = orientation;
  Invalidate();
}

void TUpDown::WriteAssociate() {
  if (associate_) associate_->SetText(FormatNumber(position_, thousands_));
}

int TUpDown::HalfAt(int x, int y) const {
  int extent = orientation_ == udVertical ? Height() : Width();
  int v = orientation_ == udVertical ? y : x;
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return -1;
  if (v < extent / 2) return 0;
  if (v < extent - extent / 2) return -1;
  return 1;
}

TUDBtnType TUpDown::ButtonOfHalf(int half) const {
  bool first = half == 0;
  // The upper half is btNext when vertical, but the left half is btPrev when horizontal, so the
  // test flips with the orientation.
  return (orientation_ == udVertical) == first ? btNext : btPrev;
}

void TUpDown::Step(TUDBtnType button) {
  int lo = std::min(min_, max_), hi = std::max(min_, max_);
  int from = position_;
  int typed = 0;
  // The typed number is used unclamped; the checks on the result bring it into range.
  if (associate_ && ParseNumber(associate_->Text(), &typed)) from = typed;
  // A reversed range (Min above Max) steps the other way.
  long long delta = static_cast<long long>(Increment) * (button == btNext ? 1 : -1) * (min_ <= max_ ? 1 : -1);
  // Summed in long long so that a step near the int limits cannot overflow before it is checked.
  long long next = static_cast<long long>(from) + delta;
  // Wrapping lands on the other end itself and carries nothing over: with 0 to 1000, 995 plus 10
  // becomes 0.
  if (next > hi) next = Wrap ? lo : hi;
  if (next < lo) next = Wrap ? hi : lo;
  bool allow = true;
  // Asked before anything is stored, so a refusal leaves both position and text as they were.
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return;
  position_ = static_cast<int>(next);
  WriteAssociate();
  if (OnClick) OnClick(this, button);
}

void TUpDown::Press(int x, int y) {
  int half = HalfAt(x, y);
  if (half < 0 || !Enabled()) return;
  pressedHalf_ = half;
  // Capture brings the button-up here even when the mouse has left the control.
  SetCapture(Handle());
  Repaint();
  Step(ButtonOfHalf(half));
  SetTimer(Handle(), kRepeatTimer, RepeatDelayMs, nullptr);
}

void TUpDown::Repeat() {
  // A WM_TIMER already in the queue can still arrive after KillTimer.
  if (pressedHalf_ < 0) return;
  // Setting the same timer id again replaces the first 400 ms pause with the 100 ms period.
  SetTimer(Handle(), kRepeatTimer, RepeatMs, nullptr);
  POINT p;
  GetCursorPos(&p);
  TPoint local = ScreenToClient(TPoint{p.x, p.y});
  // Off the pressed half the timer keeps running without stepping, so moving back resumes the
  // repeat.
  if (HalfAt(local.x, local.y) == pressedHalf_) Step(ButtonOfHalf(pressedHalf_));
}

void TUpDown::Release() {
  if (pressedHalf_ < 0) return;
  // Must be cleared before ReleaseCapture, which sends WM_CAPTURECHANGED and so enters Release
  // again; the check at the top then returns.
  pressedHalf_ = -1;
  if (HandleAllocated()) KillTimer(Handle(), kRepeatTimer);
  if (GetCapture() == Handle()) ReleaseCapture();
  Invalidate();
}

void TUpDown::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:  // a quick second press steps again
      Press(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
      break;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
      Release();
      break;
    case WM_TIMER:
      if (message.WParam == kRepeatTimer) {
        Repeat();
        return;
      }
      break;
  }
  TCustomControl::Dispatch(message);
}

void TUpDown::Paint() {
  TCanvas* canvas = Canvas();
  bool vertical = orientation_ == udVertical;
  int extent = vertical ? Height() : Width();
  for (int half = 0; half < 2; ++half) {
    // Uses the same split as HalfAt, so the middle line of an odd extent belongs to neither frame.
    int from = half == 0 ? 0 : extent - extent / 2;
    int to = half == 0 ? extent / 2 : extent;
    TRect r = vertical ? Rect(0, from, Width(), to) : Rect(from, 0, to, Height());
    bool pressed = half == pressedHalf_;
    TRect inner = r;
    Frame3D(canvas, &inner, pressed ? clBtnShadow : clBtnHighlight, pressed ? clBtnHighlight : cl3DDkShadow, 1);
    int cx = (r.Left + r.Right) / 2 + (pressed ? 1 : 0);
    int cy = (r.Top + r.Bottom) / 2 + (pressed ? 1 : 0);
    TColor arrow = Enabled() ? clWindowText : clGrayText;
    canvas->Pen()->SetColor(arrow);
    canvas->Brush()->SetColor(arrow);
    // Gives a = 3 and b = 2: the up arrow has its tip at cy - 2 and its base at cy + 1, reaching 3
    // pixels to each side of cx.
    int a = kArrowHalfWidth, b = (kArrowHalfWidth + 1) / 2;
    TPoint points[3];
    bool towardsStart = half == 0;  // up or left
    if (vertical) {
      int tip = towardsStart ? cy - b : cy + b;
      int base = towardsStart ? cy + b - 1 : cy - b + 1;
      points[0] = TPoint{cx, tip};
      points[1] = TPoint{cx - a, base};
      points[2] = TPoint{cx + a, base};
    } else {
      int tip = towardsStart ? cx - b : cx + b;
      int base = towardsStart ? cx + b - 1 : cx - b + 1;
      points[0] = TPoint{tip, cy};
      points[1] = TPoint{base, cy - a};
      points[2] = TPoint{base, cy + a};
    }
    canvas->Polygon(points, 3);
  }
  TCustomControl::Paint();
}
