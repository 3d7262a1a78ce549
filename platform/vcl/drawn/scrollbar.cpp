/*
 * Draws a scroll bar and turns mouse presses into scroll steps. Lengths are measured along the
 * bar, so one set of computations serves both directions; ThumbSpan gives the thumb's place to hit
 * testing, dragging and painting alike. Press creates track_, Drag and the timer's Repeat work on
 * it, and Release or the loss of the mouse capture ends it. Steps by the user go through Scroll,
 * which asks OnScroll first and then sets the position. Handlers may end the press while they run,
 * so track_ has to be tested again after a call to Scroll.
 */
#include "platform/vcl/drawn/scrollbar.h"

#include <algorithm>
#include <cstdint>

#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/drawn/panel.h"

namespace {

constexpr int kDefaultLength = 121;
constexpr UINT_PTR kRepeatTimer = 1;
// The first repeat waits longer, so that a click is one step.
constexpr UINT kFirstRepeatMs = 350;
constexpr UINT kRepeatMs = 50;
// Keeps the thumb big enough to grab when the page is tiny compared with the range.
constexpr int kMinThumb = 8;
constexpr TColor clScrollBar = kSystemColorFlag | COLOR_SCROLLBAR;

}  // namespace

// The state of one press of the mouse on the bar, from button down to up.
struct TScrollBar::Track {
  Part part = Part::kNone;
  int along = 0;     // where the mouse is now
  int grab = 0;      // thumb: the mouse's distance from the thumb's start
  int thumbPos = 0;  // thumb: the position tracked so far
  bool repeating = false;
};

TScrollBar::TScrollBar(TComponent* owner) : TCustomControl(owner) {
  SetBounds(0, 0, kDefaultLength, GetSystemMetrics(SM_CYHSCROLL));
  SetColor(clBtnFace);
}

// Defined here, where Track is complete, since destroying the pointer to it needs the full type.
TScrollBar::~TScrollBar() = default;

// Width and height are swapped, so the bar keeps its length and thickness when it turns.
void TScrollBar::SetKind(TScrollBarKind kind) {
  if (kind == kind_) return;
  kind_ = kind;
  SetBounds(Left(), Top(), Height(), Width());
  Invalidate();
}

void TScrollBar::SetPageSize(int pageSize) {
  pageSize = std::max(pageSize, 0);
  if (pageSize == pageSize_) return;
  pageSize_ = pageSize;
  Invalidate();
}

// A max below min is raised to min, and the position is clamped into the range. OnChange runs
// last, with the new values in place, and only when the position moved, not for a new range alone.
void TScrollBar::SetParams(int position, int min, int max) {
  max = std::max(max, min);
  position = std::clamp(position, min, max);
  bool moved = position != position_;
  if (!moved && min == min_ && max == max_) return;
  min_ = min;
  max_ = max;
  position_ = position;
  Invalidate();
  if (moved && OnChange) OnChange(this);
}

int TScrollBar::Length() const { return kind_ == sbVertical ? ClientHeight() : ClientWidth(); }
int TScrollBar::Thickness() const { return kind_ == sbVertical ? ClientWidth() : ClientHeight(); }
// On a bar too short for square arrows the two share the length and no track is left.
int TScrollBar::ArrowLength() const { return std::min(Thickness(), Length() / 2); }

// The highest position the user can reach, where the last page ends at max: for 0 to 99 with a
// page of 10 it is 90. A page larger than the range gives min, so there is nothing to scroll.
// SetParams allows positions up to max itself.
int TScrollBar::UserMax() const { return pageSize_ > 0 ? std::max(min_, max_ - pageSize_ + 1) : max_; }

// Length 0 means no thumb: nothing to scroll, no room, or a disabled bar. For a bar 121 long and
// 17 thick, range 0 to 99, page 10 and position 45, the track is 87 long from 17, the thumb 87 *
// 10 / 100 = 8, and its start 17 + 45 * 79 / 90 = 56. Products use 64 bits because ranges may span
// the whole of int.
void TScrollBar::ThumbSpan(int* start, int* length) const {
  *start = 0;
  *length = 0;
  int trackStart = ArrowLength();
  int trackLength = Length() - 2 * trackStart;
  int64_t range = static_cast<int64_t>(UserMax()) - min_;
  if (range <= 0 || trackLength <= 0 || !Enabled()) return;
  int64_t thumb = Thickness();
  if (pageSize_ > 0) thumb = trackLength * static_cast<int64_t>(pageSize_) / (static_cast<int64_t>(max_) - min_ + 1);
  thumb = std::clamp<int64_t>(thumb, std::min(kMinThumb, trackLength), trackLength);
  // A thumb that is returned is thus shorter than the track, so Drag can divide by the difference.
  if (thumb >= trackLength) return;
  int64_t offset = (std::min<int64_t>(position_, UserMax()) - min_) * (trackLength - thumb) / range;
  *start = trackStart + static_cast<int>(offset);
  *length = static_cast<int>(thumb);
}

int TScrollBar::Along(LPARAM point) const {
  return kind_ == sbVertical ? GET_Y_LPARAM(point) : GET_X_LPARAM(point);
}

TScrollBar::Part TScrollBar::PartAt(int along) const {
  int arrow = ArrowLength();
  if (along < 0 || along >= Length()) return Part::kNone;
  if (along < arrow) return Part::kLineUp;
  if (along >= Length() - arrow) return Part::kLineDown;
  int start, length;
  ThumbSpan(&start, &length);
  // Without a thumb the track does not react, but the arrows can still be pressed.
  if (length == 0) return Part::kNone;
  if (along < start) return Part::kPageUp;
  if (along >= start + length) return Part::kPageDown;
  return Part::kThumb;
}

TRect TScrollBar::PartRect(Part part) const {
  int arrow = ArrowLength(), length = Length(), from = 0, to = 0;
  int start, thumb;
  ThumbSpan(&start, &thumb);
  switch (part) {
    case Part::kLineUp: to = arrow; break;
    case Part::kLineDown: from = length - arrow; to = length; break;
    // Without a thumb both page parts cover the whole track, so Paint still fills it.
    case Part::kPageUp: from = arrow; to = thumb ? start : length - arrow; break;
    case Part::kPageDown: from = thumb ? start + thumb : arrow; to = length - arrow; break;
    case Part::kThumb: from = start; to = start + thumb; break;
    case Part::kNone: break;
  }
  return kind_ == sbVertical ? Rect(0, from, Thickness(), to) : Rect(from, 0, to, Thickness());
}

// OnScroll runs while the position is still the old one. It also runs when the clamped position is
// no change, as at either end.
void TScrollBar::Scroll(TScrollCode code, int proposed) {
  int pos = std::clamp(proposed, min_, UserMax());
  int before = position_;
  if (OnScroll) OnScroll(this, code, pos);
  // A handler that set Position itself keeps what it set.
  if (position_ == before) SetPosition(pos);
}

void TScrollBar::Repeat() {
  if (!track_) return;
  Part part = track_->part;
  // The timer keeps running meanwhile, so the steps go on when the mouse comes back to the part.
  if (PartAt(track_->along) != part) return;  // the mouse left the part, or the thumb reached it
  switch (part) {
    case Part::kLineUp: Scroll(scLineUp, position_ - SmallChange); break;
    case Part::kLineDown: Scroll(scLineDown, position_ + SmallChange); break;
    case Part::kPageUp: Scroll(scPageUp, position_ - LargeChange); break;
    case Part::kPageDown: Scroll(scPageDown, position_ + LargeChange); break;
    default: break;
  }
}

void TScrollBar::Press(LPARAM point) {
  int along = Along(point);
  Part part = PartAt(along);
  if (part == Part::kNone) return;
  // With the capture, moves and the button's release arrive here even when the mouse is outside
  // the bar.
  SetCapture(Handle());
  track_ = std::make_unique<Track>();
  track_->part = part;
  track_->along = along;
  if (part == Part::kThumb) {
    int start, length;
    ThumbSpan(&start, &length);
    // Remembered so that the thumb does not jump to put its start under the mouse.
    track_->grab = along - start;
    track_->thumbPos = position_;
  } else {
    // The first step comes at once. Its handler can end the press, and then no timer may be
    // started.
    Repeat();
    if (track_) SetTimer(Handle(), kRepeatTimer, kFirstRepeatMs, nullptr);
  }
  Invalidate();
}

void TScrollBar::Drag(LPARAM point) {
  if (!track_) return;
  // Kept up to date for arrows and page parts too, because Repeat and Paint compare it with the
  // pressed part.
  track_->along = Along(point);
  if (track_->part != Part::kThumb) return;
  int trackStart = ArrowLength(), trackLength = Length() - 2 * trackStart;
  int start, thumb;
  ThumbSpan(&start, &thumb);
  if (thumb == 0) return;
  int64_t range = static_cast<int64_t>(UserMax()) - min_;
  int64_t offset = track_->along - track_->grab - trackStart;
  int64_t span = trackLength - thumb;
  // The reverse of ThumbSpan, rounded to the nearest position: with a range of 90 over 79 free
  // pixels, offset 40 gives (3600 + 39) / 79 = 46. Offsets beyond the track are brought back by
  // the clamp.
  int pos = static_cast<int>(min_ + (offset * range + span / 2) / span);
  pos = std::clamp(pos, min_, UserMax());
  // Compared with the position last tracked, not with Position, so small moves that stay on one
  // value send no further scTrack.
  if (pos == track_->thumbPos) return;
  track_->thumbPos = pos;
  Scroll(scTrack, pos);
}

void TScrollBar::Release() {
  if (!track_) return;
  // The press is over before the handlers run. ReleaseCapture comes last, and the
  // WM_CAPTURECHANGED it causes then finds no track_ to cancel.
  std::unique_ptr<Track> ended = std::move(track_);
  KillTimer(Handle(), kRepeatTimer);
  // A drag ends with scPosition and then scEndScroll; other presses send only scEndScroll.
  if (ended->part == Part::kThumb) Scroll(scPosition, ended->thumbPos);
  Scroll(scEndScroll, position_);
  Invalidate();
  if (GetCapture() == Handle()) ReleaseCapture();
}

void TScrollBar::DefaultHandler(TMessage& message) {
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      Press(message.LParam);
      return;
    case WM_MOUSEMOVE:
      Drag(message.LParam);
      return;
    case WM_LBUTTONUP:
      Release();
      return;
    case WM_TIMER:
      if (message.WParam != kRepeatTimer) break;
      // The first tick ends the long wait: setting the timer again under the same id replaces its
      // interval.
      if (track_ && !track_->repeating) {
        track_->repeating = true;
        SetTimer(Handle(), kRepeatTimer, kRepeatMs, nullptr);
      }
      Repeat();
      return;
    case WM_CAPTURECHANGED:
      // Another window took the mouse: the press ends without a last step.
      if (track_ && reinterpret_cast<HWND>(message.LParam) != Handle()) {
        track_.reset();
        KillTimer(Handle(), kRepeatTimer);
        Invalidate();
      }
      // LParam names the window that gains the capture, so taking it again for this bar does not
      // end the press.
      break;
  }
  TCustomControl::DefaultHandler(message);
}

void TScrollBar::Paint() {
  TCanvas* canvas = Canvas();
  Part pressed = track_ ? track_->part : Part::kNone;
  bool canScroll = Enabled() && UserMax() > min_;
  for (Part page : {Part::kPageUp, Part::kPageDown}) {
    canvas->Brush()->SetColor(page == pressed ? cl3DDkShadow : clScrollBar);
    canvas->FillRect(PartRect(page));
  }
  // Takes the rectangle by value, since Frame3D shrinks it and the arrow loop still needs the
  // original for its glyph.
  auto button = [&](TRect r, bool down) {
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(r);
    if (down) {
      Frame3D(canvas, &r, clBtnShadow, clBtnShadow, 1);
    } else {
      Frame3D(canvas, &r, clBtnHighlight, cl3DDkShadow, 1);
      Frame3D(canvas, &r, clBtnFace, clBtnShadow, 1);
    }
  };
  for (Part arrow : {Part::kLineUp, Part::kLineDown}) {
    TRect r = PartRect(arrow);
    // The arrow looks pressed only while the mouse is over it. track_ is read only after the arrow
    // matched `pressed`, which needs a press.
    bool down = arrow == pressed && PartAt(track_->along) == arrow;
    button(r, down);
    // The glyph: a small triangle pointing away from the middle of the bar.
    int cx = (r.Left + r.Right) / 2 + (down ? 1 : 0), cy = (r.Top + r.Bottom) / 2 + (down ? 1 : 0);
    // A 17 pixel button gives size 4: on a vertical bar the upper glyph has its base at cy + 2 and
    // its tip at cy - 3.
    int size = std::max(std::min(r.Width(), r.Height()) / 4, 2);
    int sign = arrow == Part::kLineUp ? -1 : 1;
    TPoint glyph[3];
    if (kind_ == sbVertical) {
      glyph[0] = TPoint{cx - size, cy - sign * size / 2};
      glyph[1] = TPoint{cx + size, cy - sign * size / 2};
      glyph[2] = TPoint{cx, cy + sign * size / 2 + sign};
    } else {
      glyph[0] = TPoint{cx - sign * size / 2, cy - size};
      glyph[1] = TPoint{cx - sign * size / 2, cy + size};
      glyph[2] = TPoint{cx + sign * size / 2 + sign, cy};
    }
    TColor ink = canScroll ? clWindowText : clGrayText;
    canvas->Pen()->SetColor(ink);
    canvas->Brush()->SetColor(ink);
    canvas->Polygon(glyph, 3);
  }
  int start, thumb;
  ThumbSpan(&start, &thumb);
  // Drawn last, over the page parts filled above.
  if (thumb > 0) button(PartRect(Part::kThumb), false);
}
