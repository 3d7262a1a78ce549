// TXPUpDown: an up-down control that keeps TUpDown's stepping and draws the
// flat face of up_down_face.h. The half under the pointer shows hot, or
// pressed while the left button is held; the middle line of an odd extent
// and the outside belong to neither half. A double click steps twice, as two
// presses.
#pragma once

#include "controls/faces/up_down_face.h"
#include "platform/vcl/vcl.h"
#include "platform/win/input/input_flags.h"

class TXPUpDown : public TUpDown {
 public:
  explicit TXPUpDown(TComponent* owner);
  void WndProc(TMessage& message) override;
  UpDownState State() const { return state_; }

 protected:
  virtual void OnPaint(HDC dc);

 private:
  // The state for the half under (x, y): pressed or hot, normal for none.
  UpDownState StateAt(int x, int y, bool pressed) const;
  void OnLButtonDown(int x, int y);
  void OnLButtonUp(int x, int y);
  void OnMouseMove(WPARAM keys, int x, int y);
  void OnMouseLeave();
  bool tracking_ = false;
  UpDownState state_ = UpDownState::kNormal;
  // A half shown pressed whose release went elsewhere is shown raised.
  platform::InputFlag pressHeld_{
      "up-down press",
      [this] { return state_ == UpDownState::kFirstPressed || state_ == UpDownState::kSecondPressed; },
      [this] {
        state_ = UpDownState::kNormal;
        if (HandleAllocated()) Repaint();
      }};
};
