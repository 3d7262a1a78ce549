/*
 * Holds one graphic of the kind that suits its source. Loading picks a class by extension, fills a
 * fresh graphic and passes it to Take once that has worked, so a failed load keeps the old
 * picture. Take is where graphic_ gets replaced, and it hooks the new graphic's OnChange so that
 * edits made directly on the graphic reach the picture's listener too.
 */
#include "platform/vcl/graphics/picture.h"

#include "platform/vcl/graphics/image_file.h"
#include "platform/vcl/graphics/jpeg.h"

namespace {

enum class Kind { kBitmap, kJpeg, kIcon, kOther };

Kind KindOf(const AnsiString& fileName) {
  AnsiString lower = fileName.LowerCase();
  int dot = 0;
  // Positions count from 1, which leaves dot = 0 free to mean that there is no extension.
  for (int i = lower.Length(); i >= 1; --i) {
    if (lower[i] == '.') {
      dot = i;
      break;
    }
    // Stops at the last path separator, so the dot in "v1.2\logo" is not taken for the start of an
    // extension.
    if (lower[i] == '\\' || lower[i] == '/') break;
  }
  AnsiString ext = dot ? lower.SubString(dot, lower.Length()) : AnsiString();
  if (ext == ".bmp") return Kind::kBitmap;
  if (ext == ".jpg" || ext == ".jpeg") return Kind::kJpeg;
  if (ext == ".ico") return Kind::kIcon;
  return Kind::kOther;
}

std::unique_ptr<TGraphic> CopyOf(TGraphic* graphic) {
  std::unique_ptr<TGraphic> copy;
  if (dynamic_cast<TJPEGImage*>(graphic)) copy = std::make_unique<TJPEGImage>();
  else if (dynamic_cast<TIcon*>(graphic)) copy = std::make_unique<TIcon>();
  else copy = std::make_unique<TBitmap>();
  copy->Assign(graphic);
  // Assign in TJPEGImage and TIcon passes on just the inner bitmap, so the flag is carried over
  // separately.
  copy->SetTransparent(graphic->Transparent());
  return copy;
}

}  // namespace

void TIcon::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TIcon*>(source);
  // Another kind of source, or the icon itself, is ignored without a change notice.
  if (!other || other == this) return;
  bitmap_.Assign(&other->bitmap_);
  Changed();
}

bool TIcon::LoadFromFile(const AnsiString& fileName) {
  TBitmap loaded;
  if (!platform::vcl::ReadImageFile(fileName, &loaded)) return false;
  bitmap_.Assign(&loaded);
  Changed();
  return true;
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TPicture*>(source)) {
    SetGraphic(other->Graphic());
  } else if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
    SetGraphic(graphic);
  }
}

void TPicture::Take(std::unique_ptr<TGraphic> graphic) {
  graphic_ = std::move(graphic);
  if (graphic_) graphic_->OnChange = [this](TObject*) { Changed(); };
  Changed();
}

// The copy is finished before Take frees the old graphic, so passing the picture's own Graphic()
// works.
void TPicture::SetGraphic(TGraphic* graphic) { Take(graphic ? CopyOf(graphic) : nullptr); }

TBitmap* TPicture::Bitmap() {
  if (auto* bitmap = dynamic_cast<TBitmap*>(graphic_.get())) return bitmap;
  // This frees the old graphic, so pointers from an earlier Graphic() call dangle, and it fires
  // OnChange.
  Take(std::make_unique<TBitmap>());
  return static_cast<TBitmap*>(graphic_.get());
}

bool TPicture::LoadFromFile(const AnsiString& fileName) {
  std::unique_ptr<TGraphic> graphic;
  switch (KindOf(fileName)) {
    case Kind::kBitmap: graphic = std::make_unique<TBitmap>(); break;
    case Kind::kJpeg: graphic = std::make_unique<TJPEGImage>(); break;
    case Kind::kIcon: graphic = std::make_unique<TIcon>(); break;
    case Kind::kOther: {
      auto bitmap = std::make_unique<TBitmap>();
      if (!platform::vcl::ReadImageFile(fileName, bitmap.get())) return false;
      Take(std::move(bitmap));
      return true;
    }
  }
  if (!graphic->LoadFromFile(fileName)) return false;
  Take(std::move(graphic));
  return true;
}

bool TPicture::SaveToFile(const AnsiString& fileName) { return graphic_ && graphic_->SaveToFile(fileName); }

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}
