/*
 * Composes the bar's background in a cached 32-bit bitmap and draws the buttons over it. PaintTo
 * calls Prepare, which on a new size fills the cache with the plain colour, copies the left and
 * then the right bitmap onto it and has Blend fill the gap. Further paints of the same size only
 * copy the cache. DrawSkinnedButton shares no state with the background and draws on whatever the
 * bar's canvas already holds.
 */
#include "shell/menus/tool_bar_skin.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kCornerSize = 5;

int BytesPerPixel(const TBitmap& bitmap) { return bitmap.PixelFormat() == pf24bit ? 3 : 4; }

// Blue, green, red of pixel (x, y); the caller keeps both inside the bitmap.
const BYTE* PixelAt(TBitmap& bitmap, int x, int y) {
  return static_cast<const BYTE*>(bitmap.ScanLine(y)) + static_cast<size_t>(x) * BytesPerPixel(bitmap);
}

// Copies `source` at its natural size with its top-left corner at column
// `left` of the 32-bit `target`, clipped to the target.
void CopyAt(TBitmap& target, TBitmap& source, int left) {
  const int rows = std::min(target.Height(), source.Height());
  // A bar narrower than the right bitmap gives a negative left, and the source columns that fall
  // outside are skipped: a 2-column source on a 1-column target has left = -1, so column 0 takes
  // source column 1.
  const int from = std::max(left, 0);
  const int to = std::min(target.Width(), left + source.Width());
  for (int y = 0; y < rows; ++y) {
    BYTE* row = static_cast<BYTE*>(target.ScanLine(y));
    for (int x = from; x < to; ++x) {
      const BYTE* pixel = PixelAt(source, x - left, y);
      BYTE* out = row + static_cast<size_t>(x) * 4;
      out[0] = pixel[0];
      out[1] = pixel[1];
      out[2] = pixel[2];
    }
  }
}

// One channel of column `step` of `span` columns running from `from` toward
// `to`; the change is truncated toward zero whichever way it runs.
BYTE BlendChannel(int from, int to, int step, int span) {
  // From 200 to 100 at step 6 of 7 the change is 600 / 7 = 85, giving 115. As step stays below
  // span, the result lies between the two ends and fits a byte.
  const int change = std::abs(to - from) * step / span;
  return static_cast<BYTE>(to >= from ? from + change : from - change);
}

}  // namespace

ToolBarBackground::ToolBarBackground(const char* leftFile, const char* rightFile)
    : leftFile_(leftFile ? leftFile : ""), rightFile_(rightFile ? rightFile : "") {}

void ToolBarBackground::LoadSkin() {
  if (loaded_) return;
  // Set before the files are opened, so a failed load is not tried again at each new size.
  loaded_ = true;
  if (!left_.LoadFromFile(leftFile_.c_str())) left_.SetSize(0, 0);
  if (!right_.LoadFromFile(rightFile_.c_str())) right_.SetSize(0, 0);
}

bool ToolBarBackground::Prepare(int width, int height) {
  // Clamping to 0 also keeps the size apart from the initial -1, so the first call does build,
  // even for an empty bar.
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return false;
  LoadSkin();
  width_ = width;
  height_ = height;
  cached_.SetPixelFormat(pf32bit);
  cached_.SetSize(width, height);
  if (cached_.Empty()) return true;
  // TColor holds blue in its third byte and red in its lowest, while the bitmap rows store blue
  // first.
  const BYTE plain[3] = {static_cast<BYTE>(kPlainColor >> 16), static_cast<BYTE>(kPlainColor >> 8),
                         static_cast<BYTE>(kPlainColor)};
  for (int y = 0; y < cached_.Height(); ++y) {
    BYTE* row = static_cast<BYTE*>(cached_.ScanLine(y));
    for (int x = 0; x < cached_.Width(); ++x) std::copy(plain, plain + 3, row + static_cast<size_t>(x) * 4);
  }
  CopyAt(cached_, left_, 0);
  const int rightLeft = cached_.Width() - right_.Width();
  // Copied second, the right bitmap wins where the two overlap: at width 4, a 2-column right one
  // covers the last column of a 3-column left one.
  CopyAt(cached_, right_, rightLeft);
  if (!left_.Empty() && !right_.Empty()) Blend(left_.Width() - 1, rightLeft);
  return true;
}

void ToolBarBackground::Blend(int x0, int x1) {
  // The columns strictly between the bitmaps: x0 = 2 and x1 = 10 leave 7. When they touch or
  // overlap there is nothing to fill, and the return also keeps BlendChannel from dividing by
  // zero.
  const int span = x1 - x0 - 1;
  if (span <= 0) return;
  for (int y = 0; y < cached_.Height(); ++y) {
    const BYTE* l = PixelAt(left_, left_.Width() - 1, std::min(y, left_.Height() - 1));
    const BYTE* r = PixelAt(right_, 0, std::min(y, right_.Height() - 1));
    BYTE* row = static_cast<BYTE*>(cached_.ScanLine(y));
    for (int x = x0 + 1; x < x1; ++x) {
      BYTE* out = row + static_cast<size_t>(x) * 4;
      for (int channel = 0; channel < 3; ++channel) out[channel] = BlendChannel(l[channel], r[channel], x - x0 - 1, span);
    }
  }
}

void ToolBarBackground::PaintTo(TCanvas* canvas, const TRect& rect) {
  Prepare(rect.Width(), rect.Height());
  if (canvas && !cached_.Empty()) canvas->Draw(rect.Left, rect.Top, &cached_);
}

bool DrawSkinnedButton(TToolBar* bar, TToolButton* button, TCustomDrawState state, TColor fill, TColor border) {
  if (!bar || !button) return false;
  const TRect r = button->BoundsRect();
  if (r.Right > bar->ClientWidth()) return false;
  TCanvas* canvas = bar->Canvas();
  if (state & (cdsSelected | cdsChecked | cdsHot)) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(fill);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetColor(border);
    // RoundRect excludes the right and bottom coordinates, so a button from 0 to 23 has its border
    // on column 22, inside its own bounds.
    canvas->RoundRect(r.Left, r.Top, r.Right, r.Bottom, kCornerSize, kCornerSize);
  }
  TImageList* images = bar->Images();
  if (images && button->ImageIndex() >= 0) {
    const int shift = state & cdsSelected ? 1 : 0;
    const int x = ((r.Left + r.Right - images->Width()) >> 1) + shift;
    const int y = ((r.Top + r.Bottom - images->Height()) >> 1) + shift;
    images->Draw(canvas, x, y, button->ImageIndex());
  }
  return true;
}
