// Device contexts: creation, state, save and restore, device capabilities.
#include <QGuiApplication>
#include <QScreen>
#include <utility>

#include "platform/win/gdi/gdi_internal.h"
#include "platform/win/gdi/gdi_object.h"

namespace platform::gdi {

// Keeps device contexts behind HDC handles: an entry point looks its handle up and then reads or
// changes the DcState inside the Dc it finds. Drawing starts from the surface, which is the
// attached image if there is one and otherwise the selected bitmap, and from a cached clip built
// to fit that surface. Saving and restoring copy the whole state, while a count on each bitmap
// follows the current states that hold it. Device capabilities come from the attached page, or
// else from the screen.
Surface Dc::surface() const {
  Surface s;
  // The callback is taken out before it runs, so it runs once at most, and reaching surface()
  // again from inside it does not recurse. It has to come before the image is looked at, because
  // what it does to the image must be seen below.
  if (makeImage) std::exchange(makeImage, nullptr)();
  if (image) {
    // A null image gives an empty surface; it does not fall back to the selected bitmap.
    if (image->isNull()) return s;
    // QImage::bits() detaches a shared image, so the address can differ from one call to the next.
    // clip() compares it for that reason.
    s.bits = image->bits();
    s.width = image->width();
    s.height = image->height();
    s.stride = image->bytesPerLine();
    s.pixelBytes = 4;
    return s;
  }
  if (state.bitmap) return state.bitmap->surface;
  return s;
}

const Clip& Dc::clip() {
  Surface s = surface();
  // The cached clip is tied to the pixel address and size, so selecting another bitmap or
  // reallocating the image rebuilds it. A change to the region alone leaves this key equal and
  // needs clipValid_ cleared.
  if (clipValid_ && clipBits_ == s.bits && clipSize_ == QSize(s.width, s.height)) return clip_;
  QRegion region(s.Rect());
  if (hasBaseClip) region &= baseClip;
  // Each step intersects, so the state's clip can narrow the base clip but never reach beyond it
  // or the surface.
  if (state.hasClip) region &= state.clip;
  clip_ = MakeClip(s, &region);
  clipBits_ = s.bits;
  clipSize_ = QSize(s.width, s.height);
  clipValid_ = true;
  return clip_;
}

}  // namespace platform::gdi

using platform::gdi::Dc;
using platform::gdi::LookupDc;

namespace platform {

HDC CreateImageDC(QImage* image, HWND, const QRegion& clip, std::function<void()> makeImage) {
  if (!image) return nullptr;
  // The caller's own image is converted in place, and the DC keeps only the pointer, so the image
  // must outlive the DC.
  if (!image->isNull() && image->depth() != 32) *image = image->convertToFormat(QImage::Format_RGB32);
  auto dc = std::make_shared<Dc>();
  dc->image = image;
  dc->makeImage = std::move(makeImage);
  // An empty clip means no restriction here, not that nothing may be drawn.
  dc->hasBaseClip = !clip.isEmpty();
  dc->baseClip = clip;
  return gdi::NewDc(std::move(dc));
}

HDC CreatePageDC(QImage* image, std::shared_ptr<gdi::PageDevice> page) {
  HDC handle = CreateImageDC(image, nullptr);
  if (auto dc = LookupDc(handle)) dc->page = std::move(page);
  return handle;
}

void ReleaseImageDC(HDC dc) {
  // The lookup keeps handles that are not DCs away from Unregister, since the cast drops the
  // handle's type.
  if (LookupDc(dc)) gdi::Unregister(reinterpret_cast<HGDIOBJ>(dc));
}

}  // namespace platform

namespace {

// Lowers the count for a state about to be replaced or dropped. Saved copies hold no count of
// their own, so only the current state is passed here.
void ReleaseBitmap(const platform::gdi::DcState& state) {
  if (state.bitmap) --state.bitmap->selections;
}

}  // namespace

HDC CreateCompatibleDC(HDC) {
  auto dc = std::make_shared<Dc>();
  dc->memory = true;
  HDC handle = platform::gdi::NewDc(dc);
  // NewDc must run first: the state has its starting bitmap only afterwards, and this line
  // dereferences it unchecked.
  ++dc->state.bitmap->selections;
  return handle;
}

BOOL DeleteDC(HDC handle) {
  auto dc = LookupDc(handle);
  if (!dc) return FALSE;
  ReleaseBitmap(dc->state);
  return platform::gdi::Unregister(reinterpret_cast<HGDIOBJ>(handle)) ? TRUE : FALSE;
}

int SaveDC(HDC handle) {
  auto dc = LookupDc(handle);
  if (!dc) return 0;
  dc->saved.push_back(dc->state);
  // The size after the push is the level that RestoreDC accepts for this save.
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int level) {
  auto dc = LookupDc(handle);
  if (!dc) return FALSE;
  int depth = static_cast<int>(dc->saved.size());
  // With three saves, -1 gives 3 + -1 + 1 = 3, the latest, and -3 gives 1, the oldest; -4 gives 0
  // and is refused below.
  int target = level < 0 ? depth + level + 1 : level;
  if (level == 0 || target < 1 || target > depth) return FALSE;
  // The count is lowered while the old state still names its bitmap; the next line overwrites it.
  ReleaseBitmap(dc->state);
  dc->state = dc->saved[target - 1];
  // The restored save is dropped too: returning to level 2 of 3 leaves one save.
  dc->saved.resize(target - 1);
  if (dc->state.bitmap) ++dc->state.bitmap->selections;
  // The restored clip region may differ while the surface stays the same, which the cache key in
  // clip() cannot notice.
  dc->ClipChanged();
  return TRUE;
}

namespace {

// Swaps one field of a DC's state, answering `failed` for a bad DC.
template <class T, class U>
T Exchange(HDC handle, T platform::gdi::DcState::*field, U value, T failed) {
  auto dc = LookupDc(handle);
  if (!dc) return failed;
  T previous = dc->state.*field;
  dc->state.*field = static_cast<T>(value);
  return previous;
}

template <class T>
T Read(HDC handle, T platform::gdi::DcState::*field, T failed) {
  auto dc = LookupDc(handle);
  return dc ? dc->state.*field : failed;
}

using State = platform::gdi::DcState;

}  // namespace

COLORREF SetTextColor(HDC dc, COLORREF color) { return Exchange(dc, &State::textColor, color, CLR_INVALID); }
COLORREF GetTextColor(HDC dc) { return Read(dc, &State::textColor, CLR_INVALID); }
COLORREF SetBkColor(HDC dc, COLORREF color) { return Exchange(dc, &State::bkColor, color, CLR_INVALID); }
COLORREF GetBkColor(HDC dc) { return Read(dc, &State::bkColor, CLR_INVALID); }

int SetBkMode(HDC dc, int mode) {
  // Zero is not a valid mode, so it can report a bad mode or a bad DC without being mistaken for a
  // previous value.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return Exchange(dc, &State::bkMode, mode, 0);
}
int GetBkMode(HDC dc) { return Read(dc, &State::bkMode, 0); }

UINT SetTextAlign(HDC dc, UINT align) { return Exchange(dc, &State::textAlign, align, GDI_ERROR); }
UINT GetTextAlign(HDC dc) { return Read(dc, &State::textAlign, GDI_ERROR); }

int SetROP2(HDC dc, int rop2) {
  // The ROP2 codes run without gaps from 1 to 16, so a range check is enough.
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  return Exchange(dc, &State::rop2, rop2, 0);
}
int GetROP2(HDC dc) { return Read(dc, &State::rop2, 0); }

int SetPolyFillMode(HDC dc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return Exchange(dc, &State::polyFillMode, mode, 0);
}
int GetPolyFillMode(HDC dc) { return Read(dc, &State::polyFillMode, 0); }

int SetStretchBltMode(HDC dc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return Exchange(dc, &State::stretchMode, mode, 0);
}
int GetStretchBltMode(HDC dc) { return Read(dc, &State::stretchMode, 0); }

namespace {

BOOL SetOrigin(HDC handle, QPoint State::*field, int x, int y, LPPOINT previous) {
  auto dc = LookupDc(handle);
  if (!dc) return FALSE;
  // This is a reference into the state, so the old value must be copied out before the assignment
  // below. A null previous just means the caller does not want it.
  QPoint& origin = dc->state.*field;
  if (previous) *previous = POINT{origin.x(), origin.y()};
  origin = QPoint(x, y);
  return TRUE;
}

BOOL GetOrigin(HDC handle, QPoint State::*field, LPPOINT origin) {
  auto dc = LookupDc(handle);
  // Unlike in SetOrigin, a null pointer is a failure here, as there is nothing else to answer.
  if (!dc || !origin) return FALSE;
  const QPoint& value = dc->state.*field;
  *origin = POINT{value.x(), value.y()};
  return TRUE;
}

}  // namespace

BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous) {
  return SetOrigin(dc, &State::viewportOrg, x, y, previous);
}
BOOL GetViewportOrgEx(HDC dc, LPPOINT origin) { return GetOrigin(dc, &State::viewportOrg, origin); }
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous) {
  return SetOrigin(dc, &State::windowOrg, x, y, previous);
}
BOOL GetWindowOrgEx(HDC dc, LPPOINT origin) { return GetOrigin(dc, &State::windowOrg, origin); }
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous) {
  return SetOrigin(dc, &State::brushOrg, x, y, previous);
}

namespace {

int PageCaps(const platform::gdi::PageDevice& page, int index) {
  switch (index) {
    case TECHNOLOGY: return DT_RASPRINTER;
    case HORZRES: return page.pixels.width();
    case VERTRES: return page.pixels.height();
    case HORZSIZE: return static_cast<int>(page.millimetres.width());
    case VERTSIZE: return static_cast<int>(page.millimetres.height());
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    // GDI answers -1 for devices deeper than 8 bits a pixel.
    case NUMCOLORS: return -1;
    case SIZEPALETTE: return 0;
    case LOGPIXELSX:
    case LOGPIXELSY: return page.dotsPerInch;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    default: return 0;
  }
}

}  // namespace

int GetDeviceCaps(HDC handle, int index) {
  // A bad handle is not an error: it gets the screen's values like a DC without a page.
  if (auto dc = LookupDc(handle); dc && dc->page) return PageCaps(*dc->page, index);
  constexpr int kDotsPerInch = 96;
  constexpr double kMillimetresPerInch = 25.4;
  // This size stands when there is no GUI application or no primary screen.
  QSize screen(1024, 768);
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QGuiApplication::primaryScreen())
    screen = QGuiApplication::primaryScreen()->geometry().size();
  switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return screen.width();
    case VERTRES: return screen.height();
    // The cast drops the fraction: 1024 pixels * 25.4 / 96 is 270.9, reported as 270.
    case HORZSIZE: return static_cast<int>(screen.width() * kMillimetresPerInch / kDotsPerInch);
    case VERTSIZE: return static_cast<int>(screen.height() * kMillimetresPerInch / kDotsPerInch);
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case SIZEPALETTE: return 0;
    case LOGPIXELSX:
    case LOGPIXELSY: return kDotsPerInch;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    default: return 0;
  }
}
