/*
 * Wraps a platform image list whose picture size and mask setting are fixed at creation. Changing
 * either one therefore goes through Remake, which destroys the list and starts an empty one, while
 * adding and deleting work on the current handle. OnChange tells listeners about these changes.
 */
#include "platform/vcl/graphics/image_list.h"

#include "platform/vcl/graphics/canvas.h"

TImageList::TImageList(TComponent* owner) : TComponent(owner) { Remake(); }

TImageList::~TImageList() { ImageList_Destroy(list_); }

// A value read earlier from Handle() is no longer valid after this. The first call comes from the
// constructor, when list_ is still null.
void TImageList::Remake() {
  ImageList_Destroy(list_);
  list_ = ImageList_Create(width_, height_, ILC_COLOR32 | (masked_ ? ILC_MASK : 0), 0, 4);
  if (OnChange) OnChange(this);
}

void TImageList::SetSize(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  Remake();
}

void TImageList::SetMasked(bool masked) {
  if (masked == masked_) return;
  masked_ = masked;
  Remake();
}

int TImageList::Count() const { return ImageList_GetImageCount(list_); }

int TImageList::Add(TBitmap* image, TBitmap* mask) {
  if (!image || image->Empty()) return -1;
  int index = ImageList_Add(list_, image->Handle(), mask ? mask->Handle() : nullptr);
  if (OnChange) OnChange(this);
  return index;
}

int TImageList::AddMasked(TBitmap* image, TColor maskColor) {
  if (!image || image->Empty()) return -1;
  int index = ImageList_AddMasked(list_, image->Handle(), ColorToRGB(maskColor));
  if (OnChange) OnChange(this);
  return index;
}

void TImageList::Delete(int index) {
  if (ImageList_Remove(list_, index) && OnChange) OnChange(this);
}

// Index -1 makes ImageList_Remove drop the whole list, so OnChange fires once rather than per
// picture.
void TImageList::Clear() { Delete(-1); }

void TImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) {
  HDC dc = canvas ? canvas->Handle() : nullptr;
  if (!dc) return;
  if (enabled) {
    ImageList_Draw(list_, index, dc, x, y, ILD_NORMAL);
    return;
  }
  // Disabled: every opaque pixel in the shadow colour.
  HDC scratch = CreateCompatibleDC(dc);
  HBITMAP picture = CreateCompatibleBitmap(dc, width_, height_);
  if (scratch && picture) {
    SelectObject(scratch, picture);
    RECT all{0, 0, width_, height_};
    // The picture is drawn on white here and on black below. A see-through pixel takes the
    // ground's colour, so it differs between the two and is skipped.
    FillRect(scratch, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ImageList_Draw(list_, index, scratch, 0, 0, ILD_NORMAL);
    COLORREF shadow = ColorToRGB(clBtnShadow);
    HBITMAP probe = CreateCompatibleBitmap(dc, width_, height_);
    HDC probeDC = CreateCompatibleDC(dc);
    SelectObject(probeDC, probe);
    RECT black{0, 0, width_, height_};
    FillRect(probeDC, &black, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ImageList_Draw(list_, index, probeDC, 0, 0, ILD_NORMAL);
    for (int py = 0; py < height_; ++py)
      for (int px = 0; px < width_; ++px)
        // A pixel that shows on both white and black grounds is opaque.
        if (GetPixel(scratch, px, py) == GetPixel(probeDC, px, py)) SetPixelV(dc, x + px, y + py, shadow);
    // The DC goes first, since a bitmap cannot be deleted while it is selected into one.
    DeleteDC(probeDC);
    DeleteObject(probe);
  }
  if (scratch) DeleteDC(scratch);
  if (picture) DeleteObject(picture);
}
