// TIcon, and TPicture: whichever graphic a file holds (.bmp, .jpg/.jpeg,
// .ico, .png), chosen by the file's extension.
#pragma once

#include <memory>

#include "platform/vcl/graphics/bitmap_graphic.h"

class TIcon : public TBitmapGraphic {
 public:
  void Assign(TPersistent* source) override;
  bool LoadFromFile(const AnsiString& fileName) override;
  // Saved as a bitmap.
  [[nodiscard]] bool SaveToFile(const AnsiString& fileName) override { return bitmap_.SaveToFile(fileName); }
};

class TPicture : public TPersistent {
 public:
  TPicture();
  ~TPicture() override;
  void Assign(TPersistent* source) override;

  // Null while empty.
  TGraphic* Graphic() const { return graphic_.get(); }
  // Takes a copy of graphic (null empties the picture).
  void SetGraphic(TGraphic* graphic);
  // The picture as a bitmap; a picture of another kind is replaced by an empty bitmap.
  TBitmap* Bitmap();
  int Width() const { return graphic_ ? graphic_->Width() : 0; }
  int Height() const { return graphic_ ? graphic_->Height() : 0; }

  bool LoadFromFile(const AnsiString& fileName);
  [[nodiscard]] bool SaveToFile(const AnsiString& fileName);

  TNotifyEvent OnChange;

 private:
  void Take(std::unique_ptr<TGraphic> graphic);
  void Changed();
  std::unique_ptr<TGraphic> graphic_;
};
