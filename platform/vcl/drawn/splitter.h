// TSplitter: a bar aligned beside another aligned control (its neighbour:
// the control of the same alignment whose edge touches the bar) that the
// user drags to resize that neighbour. The neighbour's size follows the
// mouse while the button is held, kept at least MinSize and leaving at least
// MinSize to the rest of the parent; OnMoved runs after the release when the
// size changed. The cursor over the bar is crHSplit for a bar aligned left or
// right, crVSplit for top or bottom.
//
// A new splitter is a 3 x 100 bar aligned left; one aligned top or bottom
// needs its Height set to its thickness. Aligned controls line up in the
// order they joined the parent, so the neighbour must join before its splitter.
#pragma once

#include "platform/vcl/controls/wincontrol.h"
#include "platform/win/input/input_flags.h"

class TSplitter : public TGraphicControl {
 public:
  explicit TSplitter(TComponent* owner);
  int MinSize = 30;
  TNotifyEvent OnMoved;
  // The control the bar resizes, or null.
  TControl* Neighbour() const;

 protected:
  void Paint() override;
  void Dispatch(TMessage& message) override;
  void BoundsChanged() override;

 private:
  bool Horizontal() const { return Align() == alLeft || Align() == alRight; }
  // Room the parent has left over for its client-aligned part, in the bar's direction.
  int FreeSpace() const;
  TControl* dragged_ = nullptr;
  int startMouse_ = 0;
  int startSize_ = 0;
  // A drag whose release the bar never heard ends as the release would.
  platform::InputFlag dragHeld_{"splitter drag", [this] { return dragged_ != nullptr; }, [this] { EndDrag(); }};
  void EndDrag();
};
