// TGraphic: a picture that can be loaded, saved and drawn on a canvas.
// Loading and saving report failure by returning false.
#pragma once

#include "platform/vcl/graphics/graphics.h"

class TCanvas;

class TGraphic : public TPersistent {
 public:
  virtual bool Empty() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual bool LoadFromFile(const AnsiString& fileName) = 0;
  [[nodiscard]] virtual bool SaveToFile(const AnsiString& fileName) = 0;
  // Scaled into r.
  virtual void Draw(TCanvas* canvas, const TRect& r) = 0;

  // Drawn without the pixels of the bottom-left pixel's colour.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);
  TNotifyEvent OnChange;

 protected:
  void Changed();

 private:
  bool transparent_ = false;
};
