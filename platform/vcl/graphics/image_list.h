// TImageList: pictures of one size kept in a platform image list (Handle),
// added from bitmaps and drawn by index. A bitmap wider than the list is
// split into several pictures, left to right.
#pragma once

#include "platform/vcl/graphics/bitmap.h"
#include "platform/vcl/core/component.h"

class TImageList : public TComponent {
 public:
  explicit TImageList(TComponent* owner);
  ~TImageList() override;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // A new size drops the pictures.
  void SetSize(int width, int height);
  void SetWidth(int width) { SetSize(width, height_); }
  void SetHeight(int height) { SetSize(width_, height); }
  // Masked lists draw their pictures' transparent pixels as see-through.
  bool Masked() const { return masked_; }
  void SetMasked(bool masked);
  int Count() const;
  HIMAGELIST Handle() const { return list_; }

  // Index of the first new picture, -1 when none was added. mask may be null:
  // its white pixels are transparent.
  int Add(TBitmap* image, TBitmap* mask);
  // The pixels of maskColor are transparent.
  int AddMasked(TBitmap* image, TColor maskColor);
  void Delete(int index);
  void Clear();
  // A disabled picture is drawn as its outline in the shadow colour.
  void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true);
  TNotifyEvent OnChange;

 private:
  void Remake();
  int width_ = 16;
  int height_ = 16;
  bool masked_ = true;
  HIMAGELIST list_ = nullptr;
};
