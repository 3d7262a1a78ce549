// Image lists. Each picture keeps three 32-bit DIB sections of the list's size:
// the picture as added, the mask (white where transparent) and the cut-out
// (the picture with its transparent pixels black), so a masked draw is an AND
// of the mask and an OR of the cut-out.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win/shell/common_controls.h"
#include "platform/win/winapi.h"

namespace {

// Bounds both sides of a list's pictures, and so the memory: at 4096 by 4096 one 32-bit section
// takes 64 MiB, and a picture holds three.
constexpr int kMaxSide = 4096;
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kRgbMask = 0x00FFFFFF;

// A 32-bit top-down DIB section with its pixels at hand.
struct Dib {
  HBITMAP bitmap = nullptr;
  // Points into the section's own memory, so it is valid just as long as the bitmap is.
  uint32_t* bits = nullptr;
  Dib() = default;
  // Each Dib deletes its bitmap, so a copy would delete the same handle twice.
  Dib(const Dib&) = delete;
  Dib& operator=(const Dib&) = delete;
  ~Dib() {
    if (bitmap) DeleteObject(bitmap);
  }
  // Call it once per Dib: a second call would overwrite the first handle without deleting it. On
  // failure bitmap stays null and bits must not be touched.
  bool Make(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height asks for top-down rows, which is why pixel (x, y) sits at bits[y * width +
    // x].
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    bits = static_cast<uint32_t*>(memory);
    return bitmap != nullptr;
  }
};

struct Picture {
  Dib image, mask, cutout;
};

// The pixels of a bitmap, 0x00RRGGBB, top row first.
bool ReadPixels(HBITMAP bitmap, int* width, int* height, std::vector<uint32_t>* pixels) {
  BITMAP info{};
  if (!bitmap || !GetObjectA(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return false;
  *width = std::min<int>(info.bmWidth, kMaxSide * 64);
  *height = std::min<int>(info.bmHeight, kMaxSide);
  BITMAPINFO request{};
  request.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  request.bmiHeader.biWidth = *width;
  request.bmiHeader.biHeight = -*height;
  request.bmiHeader.biPlanes = 1;
  request.bmiHeader.biBitCount = 32;
  request.bmiHeader.biCompression = BI_RGB;
  pixels->assign(static_cast<size_t>(*width) * *height, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  int rows = GetDIBits(dc, bitmap, 0, static_cast<UINT>(*height), pixels->data(), &request, DIB_RGB_COLORS);
  DeleteDC(dc);
  // The top byte carries no colour in this format. Clearing it lets the callers compare whole
  // values with a colour key or with 0.
  for (uint32_t& p : *pixels) p &= kRgbMask;
  return rows == *height;
}

}  // namespace

struct IMAGELIST {
  int width = 0;
  int height = 0;
  bool masked = false;
  // Held by pointer because a Dib can be neither copied nor moved. A picture's position here is
  // the index callers use.
  std::vector<std::unique_ptr<Picture>> pictures;

  // Adds the pictures of `pixels` (w x h); transparent(x, y) says which pixels the mask hides.
  template <class Transparent>
  int AddStrip(const std::vector<uint32_t>& pixels, int w, int h, Transparent transparent) {
    // The index of the first new picture is what the callers get back, however many the strip
    // holds.
    int first = static_cast<int>(pictures.size());
    // Columns that do not fill a whole picture are dropped: a strip 100 wide in a list of width 32
    // gives pictures at 0, 32 and 64, and the last 4 columns are lost.
    for (int left = 0; left + width <= w; left += width) {
      auto picture = std::make_unique<Picture>();
      // A failure partway keeps the pictures already added and still returns the first index; -1
      // means that nothing was added.
      if (!picture->image.Make(width, height) || !picture->mask.Make(width, height) ||
          !picture->cutout.Make(width, height))
        return pictures.size() > static_cast<size_t>(first) ? first : -1;
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          size_t to = static_cast<size_t>(y) * width + x;
          // A strip shorter than the list is padded below with black, which a masked list hides.
          // Rows past the list's height are not read.
          bool inside = y < h;
          uint32_t p = inside ? pixels[static_cast<size_t>(y) * w + left + x] : 0;
          bool clear = masked && (!inside || transparent(left + x, y));
          picture->image.bits[to] = p;
          picture->mask.bits[to] = clear ? kWhite : 0;
          picture->cutout.bits[to] = clear ? 0 : p;
        }
      }
      pictures.push_back(std::move(picture));
    }
    // A strip narrower than one picture adds nothing and ends here with -1.
    return static_cast<int>(pictures.size()) > first ? first : -1;
  }
};

// Of the flags just ILC_MASK matters, as the sections are 32-bit whatever depth is asked for. The
// two counts are ignored because the vector grows as needed.
HIMAGELIST ImageList_Create(int width, int height, UINT flags, int, int) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  auto* list = new IMAGELIST;
  list->width = width;
  list->height = height;
  list->masked = (flags & ILC_MASK) != 0;
  return list;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  if (!list) return FALSE;
  delete list;
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) { return list ? static_cast<int>(list->pictures.size()) : 0; }

BOOL ImageList_GetIconSize(HIMAGELIST list, int* width, int* height) {
  if (!list || !width || !height) return FALSE;
  *width = list->width;
  *height = list->height;
  return TRUE;
}

// A mask pixel other than black hides the picture's pixel. Pixels beyond the mask's edges stay
// visible, and so does the whole picture when the mask is null or can't be read.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  int w = 0, h = 0, mw = 0, mh = 0;
  std::vector<uint32_t> pixels, maskPixels;
  if (!list || !ReadPixels(image, &w, &h, &pixels)) return -1;
  bool haveMask = mask && ReadPixels(mask, &mw, &mh, &maskPixels);
  return list->AddStrip(pixels, w, h, [&](int x, int y) {
    return haveMask && x < mw && y < mh && maskPixels[static_cast<size_t>(y) * mw + x] != 0;
  });
}

// The key is the mask colour with red and blue swapped: RGB(255, 0, 128) arrives as 0x008000FF and
// is compared as 0x00FF0080. In a list made without ILC_MASK the key has no effect.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask) {
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
  if (!list || !ReadPixels(image, &w, &h, &pixels)) return -1;
  // COLORREF is 0x00BBGGRR, the pixels 0x00RRGGBB.
  uint32_t key = ((mask & 0xFF) << 16) | (mask & 0xFF00) | ((mask >> 16) & 0xFF);
  return list->AddStrip(pixels, w, h, [&](int x, int y) { return pixels[static_cast<size_t>(y) * w + x] == key; });
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
  if (!list) return FALSE;
  if (index == -1) {
    list->pictures.clear();
    return TRUE;
  }
  if (index < 0 || index >= static_cast<int>(list->pictures.size())) return FALSE;
  // Later pictures move down by one, so indexes a caller kept past this one now name their
  // neighbours.
  list->pictures.erase(list->pictures.begin() + index);
  return TRUE;
}

BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int width, int height, COLORREF background,
                      COLORREF, UINT style) {
  if (!list || !dc || index < 0 || index >= static_cast<int>(list->pictures.size())) return FALSE;
  Picture& p = *list->pictures[static_cast<size_t>(index)];
  // A size of 0 or less takes the list's own, and a larger one is cut to it; pictures are not
  // stretched.
  int w = width > 0 ? std::min(width, list->width) : list->width;
  int h = height > 0 ? std::min(height, list->height) : list->height;
  HDC source = CreateCompatibleDC(dc);
  if (!source) return FALSE;
  bool throughMask = list->masked && !(style & ILD_IMAGE);
  // CLR_DEFAULT counts as no background, the same as CLR_NONE.
  bool fill = background != CLR_NONE && background != CLR_DEFAULT;
  if (!throughMask) {
    SelectObject(source, p.image.bitmap);
    BitBlt(dc, x, y, w, h, source, 0, 0, SRCCOPY);
  } else {
    if (fill) {
      HBRUSH brush = CreateSolidBrush(background);
      RECT r{x, y, x + w, y + h};
      FillRect(dc, &r, brush);
      DeleteObject(brush);
    }
    // Where the mask is white, the AND keeps the target and the OR with black changes nothing.
    // Where it is black, the AND clears the target and the OR puts the picture's pixel there. The
    // AND must therefore come first.
    SelectObject(source, p.mask.bitmap);
    BitBlt(dc, x, y, w, h, source, 0, 0, SRCAND);
    SelectObject(source, p.cutout.bitmap);
    BitBlt(dc, x, y, w, h, source, 0, 0, SRCPAINT);
  }
  DeleteDC(source);
  return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
  return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_NONE, CLR_NONE, style);
}
