// TSpeedButton: a button without a window of its own, showing a Glyph and/or
// a Caption. With GroupIndex 0 it springs back after each click; with a
// GroupIndex it stays Down after a click and raises the other buttons of the
// same parent and GroupIndex; a second click raises it only with AllowAllUp
// (in code too). A Flat button shows its edge only while pressed or down.
#pragma once

#include <memory>

#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/controls/button_press.h"
#include "platform/vcl/controls/wincontrol.h"

class TSpeedButton : public TGraphicControl {
 public:
  explicit TSpeedButton(TComponent* owner);
  ~TSpeedButton() override;

  bool Flat() const { return flat_; }
  void SetFlat(bool flat);
  // The picture, drawn without its bottom-left pixel's colour; greyed while disabled.
  TBitmap* Glyph() { return glyph_.get(); }
  void SetGlyph(TBitmap* glyph);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int index);
  bool AllowAllUp = false;
  bool Down() const { return down_; }
  void SetDown(bool down);
  // Pressed by the mouse and still under it.
  bool Pressed() const { return press_.Shown(); }

  void Click() override;

 protected:
  void Paint() override;
  void Dispatch(TMessage& message) override;

 private:
  bool flat_ = false;
  std::unique_ptr<TBitmap> glyph_;
  int groupIndex_ = 0;
  bool down_ = false;
  ButtonPress press_;
};
