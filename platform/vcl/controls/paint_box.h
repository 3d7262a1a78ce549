// TPaintBox: an area without a window of its own that OnPaint draws on
// Canvas, in the box's own coordinates.
#pragma once

#include "platform/vcl/controls/wincontrol.h"

class TPaintBox : public TGraphicControl {
 public:
  explicit TPaintBox(TComponent* owner);
  TNotifyEvent OnPaint;

 protected:
  void Paint() override;
};
