// TUpDown: a pair of arrow buttons that step a number. Pressing one half
// steps once at once and again every RepeatMs while the button is held over
// it (after a first pause of RepeatDelayMs). Each step asks OnChanging
// (which may refuse), moves Position by Increment (past Max or Min: to the
// other end with Wrap, else it stops there), writes the number into the
// Associate's text and runs OnClick with the half pressed.
//
// The upper half (vertical) and the right half (horizontal) are btNext. With
// an Associate, the number typed into it is the position the next step and
// Position start from. The control stays where the form places it; it does
// not move beside its Associate.
#pragma once

#include <functional>

#include "platform/vcl/controls/wincontrol.h"

enum TUDBtnType { btNext, btPrev };
enum TUDOrientation { udHorizontal, udVertical };
using TUDClickEvent = std::function<void(TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TUpDown : public TCustomControl {
 public:
  static constexpr UINT RepeatDelayMs = 400;
  static constexpr UINT RepeatMs = 100;

  explicit TUpDown(TComponent* owner);

  TWinControl* Associate() const { return associate_; }
  void SetAssociate(TWinControl* control);
  int Min() const { return min_; }
  void SetMin(int value);
  int Max() const { return max_; }
  void SetMax(int value);
  // Kept within Min..Max; setting it always rewrites the Associate's text.
  int Position();
  void SetPosition(int value);
  int Increment = 1;
  bool Wrap = false;
  // Digits in groups of three with ',' in the Associate's text.
  bool Thousands() const { return thousands_; }
  void SetThousands(bool thousands);
  TUDOrientation Orientation() const { return orientation_; }
  void SetOrientation(TUDOrientation orientation);

  TUDClickEvent OnClick;
  TUDChangingEvent OnChanging;

  // The half under (x, y): 0 the upper or left half, 1 the other, -1 the
  // middle line of an odd extent or outside.
  int HalfAt(int x, int y) const;
  // One step, as a press of the button does.
  void Step(TUDBtnType button);

 protected:
  void Paint() override;
  void Dispatch(TMessage& message) override;
  void Click() override {}

 private:
  TUDBtnType ButtonOfHalf(int half) const;
  void Press(int x, int y);
  void Release();
  void Repeat();
  void WriteAssociate();
  TWinControl* associate_ = nullptr;
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
  bool thousands_ = true;
  TUDOrientation orientation_ = udVertical;
  int pressedHalf_ = -1;
};
