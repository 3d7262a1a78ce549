// TScrollBar: a scroll bar control, drawn on its own window. Pressing an
// arrow steps by SmallChange, pressing the track beside the thumb by
// LargeChange (both repeat while the button is held), dragging the thumb
// tracks it. Each step goes to OnScroll with the proposed position, which the
// handler may change; it then becomes Position. WM_HSCROLL/WM_VSCROLL sent to
// the window with an SB_ code take the same path.
//
// The window holds the mouse capture while a button is down, so a procedure
// that subclasses it (GWL_WNDPROC) sees WM_LBUTTONDOWN at the start and
// WM_CAPTURECHANGED at the end of every user scroll.
#pragma once

#include "platform/vcl/controls/wincontrol.h"
#include "platform/win/input/input_flags.h"

enum TScrollBarKind { sbHorizontal, sbVertical };
// The SB_ codes, in their order.
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

class TScrollBar : public TCustomControl {
 public:
  explicit TScrollBar(TComponent* owner);
  ~TScrollBar() override;

  TScrollBarKind Kind() const { return kind_; }
  // A new kind turns the bar: width and height swap.
  void SetKind(TScrollBarKind kind);
  int Min() const { return min_; }
  int Max() const { return max_; }
  // Within Min..Max.
  int Position() const { return position_; }
  // The visible part of the range; 0 draws a square thumb. The user can move
  // the position up to Max - PageSize + 1.
  int PageSize() const { return pageSize_; }
  void SetMin(int min) { SetParams(position_, min, std::max(max_, min)); }
  void SetMax(int max) { SetParams(position_, min_, max); }
  void SetPosition(int position) { SetParams(position, min_, max_); }
  void SetPageSize(int pageSize);
  // A maximum below the minimum becomes the minimum; the position is kept within both.
  void SetParams(int position, int min, int max);
  int SmallChange = 1;
  int LargeChange = 1;

  TScrollEvent OnScroll;
  // Position changed, by the user or in code.
  TNotifyEvent OnChange;

  void DefaultHandler(TMessage& message) override;

 protected:
  void Paint() override;

 private:
  struct Track;
  enum class Part { kNone, kLineUp, kLineDown, kPageUp, kPageDown, kThumb };
  // Lengths along the bar.
  int Length() const;
  int Thickness() const;
  int ArrowLength() const;
  // Thumb start and length along the bar; length 0 when the range cannot scroll.
  void ThumbSpan(int* start, int* length) const;
  int UserMax() const;
  int Along(LPARAM point) const;
  Part PartAt(int along) const;
  TRect PartRect(Part part) const;
  void Press(LPARAM point);
  void Drag(LPARAM point);
  void Release();
  // Runs one step of the pressed part, as the user's press does.
  void Repeat();
  void Scroll(TScrollCode code, int proposed);
  void ScrollMessage(WPARAM wParam);

  TScrollBarKind kind_ = sbHorizontal;
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
  int pageSize_ = 0;
  std::unique_ptr<Track> track_;
  // A press whose release the bar never heard ends as the release would.
  platform::InputFlag trackHeld_{"scroll bar press", [this] { return track_ != nullptr; }, [this] { Release(); }};
};
