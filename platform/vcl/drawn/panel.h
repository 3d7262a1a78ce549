// TPanel and TGroupBox: containers drawn with GDI on their own window.
#pragma once

#include "platform/vcl/controls/label.h"

enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };

// Bevels (outer, then inner, each BevelWidth wide, BorderWidth apart) and a
// caption in the middle.
class TPanel : public TCustomControl {
 public:
  explicit TPanel(TComponent* owner);
  TPanelBevel BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TPanelBevel bevel);
  TPanelBevel BevelInner() const { return bevelInner_; }
  void SetBevelInner(TPanelBevel bevel);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int width);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int width);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);

 protected:
  void Paint() override;

 private:
  TPanelBevel bevelOuter_ = bvRaised;
  TPanelBevel bevelInner_ = bvNone;
  int bevelWidth_ = 1;
  int borderWidth_ = 0;
  TAlignment alignment_ = taCenter;
};

// An etched frame with the caption on its top edge.
class TGroupBox : public TCustomControl {
 public:
  explicit TGroupBox(TComponent* owner);

 protected:
  void Paint() override;
};

// Draws a 3D frame of the given width inside r and shrinks r past it.
void Frame3D(TCanvas* canvas, TRect* r, TColor topLeft, TColor bottomRight, int width);
