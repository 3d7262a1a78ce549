/*
 * Keeps a picture in a DIB section that stays selected into a private memory DC, so GDI calls and
 * direct byte access work on the same pixels. Size and format changes, copies and loads go through
 * Recreate, which swaps in a new section and drops the old one, while the DC lives as long as the
 * bitmap. Black and white is a filter run over the pixels when it is switched on and again before
 * drawing or saving. Changes made through these methods are reported by Changed; drawing on the
 * canvas or writing through ScanLine is not.
 */
#include "platform/vcl/graphics/bitmap.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/vcl/graphics/canvas.h"
#include "platform/win/files/paths.h"

namespace {

// Bitmaps larger than this on a side are refused.
constexpr int kMaxSide = 32767;
constexpr WORD kBmpMagic = 0x4D42;  // "BM"
// At 24 bits a .bmp needs no colour table, so the pixels can follow the two headers directly.
constexpr int kSaveBitsPerPixel = 24;

// pfDevice counts as 32 bits, so pixel code has just two layouts to handle.
int BitsOf(TPixelFormat format) { return format == pf24bit ? 24 : 32; }

// Rounds a row up to whole 32-bit units. Five pixels at 24 bits take 120 bits: (120 + 31) / 32 = 4
// units, so 16 bytes, of which 15 hold pixels.
int Stride(int width, int bits) { return ((width * bits + 31) / 32) * 4; }

}  // namespace

void TGraphic::SetTransparent(bool transparent) {
  if (transparent == transparent_) return;
  transparent_ = transparent;
  Changed();
}

void TGraphic::Changed() {
  if (OnChange) OnChange(this);
}

// Lends the bitmap's own DC to the canvas. Recreate changes the bitmap inside that DC but not the
// DC itself, so the handle the canvas keeps stays valid across resizes.
class TBitmap::BitmapCanvas : public TCanvas {
 public:
  explicit BitmapCanvas(TBitmap* owner) : owner_(owner) {}

 protected:
  void CreateHandle() override { SetHandle(owner_->dc_); }

 private:
  TBitmap* owner_;
};

TBitmap::TBitmap() : dc_(CreateCompatibleDC(nullptr)), original_(GetCurrentObject(dc_, OBJ_BITMAP)) {}

// The canvas goes first because it holds dc_. The stock bitmap is put back before the DC is
// deleted, and bitmap_ is deleted last, when no DC has it selected.
TBitmap::~TBitmap() {
  canvas_.reset();
  if (dc_) {
    SelectObject(dc_, original_);
    DeleteDC(dc_);
  }
  if (bitmap_) DeleteObject(bitmap_);
}

// Replaces the pixels, keeping the overlapping top-left part. Going from 100x50 to 60x80 copies
// 60x50 and leaves rows 50 to 79 white. With either side zero no section is made, but the other
// side is remembered: SetWidth(100) on an empty bitmap gives 100x0, and a later SetHeight(50)
// makes it 100x50.
void TBitmap::Recreate(int width, int height, TPixelFormat format) {
  width = std::clamp(width, 0, kMaxSide);
  height = std::clamp(height, 0, kMaxSide);
  HBITMAP fresh = nullptr;
  BYTE* bits = nullptr;
  if (width > 0 && height > 0) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height asks for top-down rows, which ScanLine relies on when it counts from
    // bits_.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(BitsOf(format));
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    fresh = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    if (!fresh) {
      // A failed allocation leaves an empty 0x0 bitmap, so Empty() holds and the drawing and
      // saving methods return early.
      width = height = 0;
    } else {
      bits = static_cast<BYTE*>(memory);
      std::memset(bits, 0xFF, static_cast<size_t>(Stride(width, BitsOf(format))) * height);
    }
  }
  // The old bitmap leaves our DC so that it can be read and deleted.
  SelectObject(dc_, original_);
  // A bitmap can be selected into only one DC at a time, so old and new each get a temporary one.
  // Both DCs are gone before fresh enters dc_ and old is deleted.
  if (fresh && bitmap_) {
    HDC from = CreateCompatibleDC(nullptr);
    HDC to = CreateCompatibleDC(nullptr);
    SelectObject(from, bitmap_);
    SelectObject(to, fresh);
    BitBlt(to, 0, 0, std::min(width, width_), std::min(height, height_), from, 0, 0, SRCCOPY);
    DeleteDC(from);
    DeleteDC(to);
  }
  HBITMAP old = bitmap_;
  bitmap_ = fresh;
  bits_ = bits;
  width_ = width;
  height_ = height;
  pixelFormat_ = format;
  if (bitmap_) SelectObject(dc_, bitmap_);
  if (old) DeleteObject(old);
  Changed();
}

void TBitmap::SetSize(int width, int height) {
  if (width == width_ && height == height_) return;
  Recreate(width, height, pixelFormat_);
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  if (format == pixelFormat_) return;
  Recreate(width_, height_, format);
}

// Switching it off only stops later filtering; colours already reduced to black or white do not
// come back.
void TBitmap::SetMonochrome(bool monochrome) {
  if (monochrome == monochrome_) return;
  monochrome_ = monochrome;
  if (monochrome_) MakeBlackAndWhite();
  Changed();
}

// Works on the section's bytes in place. A pixel stays white only when its three colour bytes are
// all 0xFF, so FF FF FE turns black. At 32 bits the fourth byte is left alone, and starting each
// row from ScanLine skips the padding.
void TBitmap::MakeBlackAndWhite() {
  if (!bits_) return;
  int bytes = BitsOf(pixelFormat_) / 8;
  for (int y = 0; y < height_; ++y) {
    BYTE* p = static_cast<BYTE*>(ScanLine(y));
    for (int x = 0; x < width_; ++x, p += bytes) {
      BYTE v = p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF ? 0xFF : 0;
      p[0] = p[1] = p[2] = v;
    }
  }
}

void TBitmap::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TBitmap*>(source);
  if (!other || other == this) return;
  // Emptying first means the next Recreate has no old picture to copy across. Each Recreate calls
  // Changed, so an OnChange handler runs several times and sees the empty state in between.
  Recreate(0, 0, other->pixelFormat_);
  Recreate(other->width_, other->height_, other->pixelFormat_);
  if (bitmap_) BitBlt(dc_, 0, 0, width_, height_, other->dc_, 0, 0, SRCCOPY);
  // Set directly, without filtering here; Draw and SaveToFile filter before they use the pixels.
  monochrome_ = other->monochrome_;
  SetTransparent(other->Transparent());
  Changed();
}

TCanvas* TBitmap::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<BitmapCanvas>(this);
  return canvas_.get();
}

int TBitmap::BytesPerLine() const { return Stride(width_, BitsOf(pixelFormat_)); }

void* TBitmap::ScanLine(int y) {
  if (!bits_ || y < 0 || y >= height_) return nullptr;
  // Widened before multiplying, so the offset of a far row in a large bitmap is computed as
  // size_t, not int.
  return bits_ + static_cast<size_t>(y) * BytesPerLine();
}

TColor TBitmap::TransparentColor() {
  if (Empty()) return clNone;
  return static_cast<TColor>(GetPixel(dc_, 0, height_ - 1));
}

// Loads into a temporary bitmap and copies that into a section of the current pixel format. When
// the file cannot be loaded the present picture is untouched.
bool TBitmap::LoadFromFile(const AnsiString& fileName) {
  HANDLE loaded = LoadImageA(nullptr, fileName.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  if (!loaded) return false;
  BITMAP info{};
  GetObjectA(loaded, sizeof info, &info);
  Recreate(0, 0, pixelFormat_);
  Recreate(info.bmWidth, info.bmHeight, pixelFormat_);
  HDC from = CreateCompatibleDC(nullptr);
  SelectObject(from, loaded);
  if (bitmap_) BitBlt(dc_, 0, 0, width_, height_, from, 0, 0, SRCCOPY);
  // The DC is deleted first so that loaded is no longer selected when it is deleted.
  DeleteDC(from);
  DeleteObject(loaded);
  Changed();
  return true;
}

// Collects the pixels in memory before opening the file, so a failed read does not truncate an
// existing one.
bool TBitmap::SaveToFile(const AnsiString& fileName) {
  if (Empty()) return false;
  if (monochrome_) MakeBlackAndWhite();
  int stride = Stride(width_, kSaveBitsPerPixel);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width_;
  // A positive height requests bottom-up rows, the usual .bmp order; GetDIBits does the flip and
  // the conversion to 24 bits.
  info.bmiHeader.biHeight = height_;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = kSaveBitsPerPixel;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(stride) * height_;
  std::vector<BYTE> pixels(info.bmiHeader.biSizeImage);
  // The bitmap cannot be read while selected into our DC.
  SelectObject(dc_, original_);
  int rows = GetDIBits(dc_, bitmap_, 0, static_cast<UINT>(height_), pixels.data(), &info, DIB_RGB_COLORS);
  SelectObject(dc_, bitmap_);
  if (rows != height_) return false;

  BITMAPFILEHEADER file{};
  file.bfType = kBmpMagic;
  // 14 + 40 = 54 bytes of headers before the first pixel.
  file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  file.bfSize = file.bfOffBits + info.bmiHeader.biSizeImage;
  std::FILE* f = std::fopen(platform::HostPath(fileName.c_str()).c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(&file, sizeof file, 1, f) == 1 && std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, f) == 1 &&
            std::fwrite(pixels.data(), 1, pixels.size(), f) == pixels.size();
  // fclose stands first so that the file is closed even after a failed write, and an error while
  // flushing also makes the result false.
  return std::fclose(f) == 0 && ok;
}

void TBitmap::Draw(TCanvas* canvas, const TRect& r) {
  HDC dc = canvas ? canvas->Handle() : nullptr;
  if (!dc || Empty()) return;
  if (monochrome_) MakeBlackAndWhite();
  if (!Transparent()) {
    StretchBlt(dc, r.Left, r.Top, r.Width(), r.Height(), dc_, 0, 0, width_, height_, SRCCOPY);
    return;
  }
  // Pixel by pixel, nearest source pixel: transparent pictures are small.
  COLORREF skip = static_cast<COLORREF>(TransparentColor());
  for (int y = 0; y < r.Height(); ++y) {
    // Scales the target row back to a source row: with height_ 4 and a target height of 10, y = 9
    // gives 9 * 4 / 10 = 3, the last row. The wide multiplication prevents int overflow.
    int sy = static_cast<int>(static_cast<long long>(y) * height_ / std::max(r.Height(), 1));
    for (int x = 0; x < r.Width(); ++x) {
      int sx = static_cast<int>(static_cast<long long>(x) * width_ / std::max(r.Width(), 1));
      COLORREF c = GetPixel(dc_, sx, sy);
      if (c != skip && c != CLR_INVALID) SetPixelV(dc, r.Left + x, r.Top + y, c);
    }
  }
}
