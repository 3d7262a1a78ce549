// TStaticText: a line of text on a window of its own (so it shows above
// sibling windows), drawn in the Font's colour on Color. AutoSize fits the
// bounds to the text.
#pragma once

#include "platform/vcl/controls/label.h"

enum TStaticBorderStyle { sbsNone, sbsSingle, sbsSunken };

class TStaticText : public TCustomControl {
 public:
  explicit TStaticText(TComponent* owner);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  TStaticBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TStaticBorderStyle style);

 protected:
  void Paint() override;
  void TextChanged() override;
  void FontChanged() override;

 private:
  int BorderWidth() const { return borderStyle_ == sbsNone ? 0 : 1; }
  void AdjustBounds();
  bool autoSize_ = true;
  TAlignment alignment_ = taLeftJustify;
  TStaticBorderStyle borderStyle_ = sbsNone;
};
