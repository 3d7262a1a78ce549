// Update regions, WM_PAINT and the device contexts of windows.
#include "platform/win/desktop/desktop_client.h"
#include "platform/win/window/paint.h"
#include "platform/win/window/print_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

#include "platform/win/gdi/gdi.h"
#include "platform/win/gdi/gdi_internal.h"
#include "platform/win/window/rect.h"
#include "platform/win/window/message_queue.h"
#include "platform/win/gdi/screen_image.h"
#include "platform/win/window/window_system.h"
#include "platform/win/window/window_widget.h"

namespace platform {
namespace {

// A clip region that lies wholly outside every image: nothing can be drawn.
// (An empty QRegion would mean no clipping at all to CreateImageDC.)
const QRegion kNothing(-2, -2, 1, 1);

// Holds what CloseDC needs to undo an opening: whose openDCs count to lower and whether the frame
// must be shown again.
struct OpenDC {
  HWND hwnd;  // null for the screen
  bool nonClient;
};

// GetDC, GetWindowDC and BeginPaint each add their DC here, and CloseDC or CloseWindowDCs takes it
// out. The map is allocated once and never destroyed, so it stays usable while other statics are
// torn down at exit.
std::map<HDC, OpenDC>& OpenDCs() {
  static auto* dcs = new std::map<HDC, OpenDC>;
  return *dcs;
}

// The screen's image while a DC is open on it; its pixels are composed when a
// DC first draws on them or reads them (most screen DCs only measure text).
QImage* gScreenImage = nullptr;

// The object is made on demand and keeps its address until CloseDC deletes it, so several screen
// DCs can share it.
QImage& ScreenImage() {
  if (!gScreenImage) gScreenImage = new QImage;
  return *gScreenImage;
}

// A new size is assigned into the same QImage rather than a new object, because open DCs were
// given its address.
void ComposeScreenImage() {
  QImage& image = ScreenImage();
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen && image.size() != screen->size()) image = NewWindowImage(screen->size());
  ComposeScreen(&image);
}

// QRect's corner constructor includes both points while a RECT excludes its right and bottom
// edges, hence the - 1: {10, 10, 20, 20} spans pixels 10 to 19 and is 10 wide. An empty RECT
// becomes an empty QRect, which adds nothing to a region.
QRect ToQRect(const RECT& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

QRect ClientRect(const Window* w) { return QRect(0, 0, w->backing.width(), w->backing.height()); }

// A partly validated window keeps its erase request, because the part still waiting needs its
// background; the request goes only with the last of the region.
void Validate(Window* w, const QRegion& area) {
  w->update -= area;
  if (w->update.isEmpty()) w->eraseNeeded = false;
}

// Closes a DC of ours; returns its window (null for the screen or an unknown DC).
Window* CloseDC(HDC dc, bool* known) {
  auto& dcs = OpenDCs();
  auto it = dcs.find(dc);
  *known = it != dcs.end();
  // A DC not in the map is left untouched, and *known tells the callers to report failure.
  if (!*known) return nullptr;
  HWND owner = it->second.hwnd;
  bool nonClient = it->second.nonClient;
  dcs.erase(it);
  // The DC goes before the image it draws on, which may be deleted just below.
  ReleaseImageDC(dc);
  // The screen's image is made again for the next DC on it: none is kept.
  if (!owner && std::none_of(dcs.begin(), dcs.end(), [](const auto& open) { return !open.second.hwnd; })) {
    delete gScreenImage;
    gScreenImage = nullptr;
  }
  Window* w = FindWindowRecord(owner);
  // Only the last DC to close syncs the image: with two open, the first close takes the count from
  // 2 to 1 and does nothing more.
  if (w && --w->openDCs == 0) SyncBackingImage(w);
  if (w && nonClient) w->frame->update();
  return w;
}

// Visits parents before their children. The callback must not create or destroy windows, since the
// loops walk the live child lists.
void ForEachDescendant(Window* w, const std::function<void(Window*)>& f) {
  for (HWND child : w->children) {
    if (Window* c = FindWindowRecord(child)) {
      f(c);
      ForEachDescendant(c, f);
    }
  }
}

// The base clip of a DC on the client area: none, or the window's own area
// when children keep their pixels in its image.
QRegion DrawingClip(const Window* w) {
  QRegion own = OwnDrawingArea(w);
  // Full ownership is returned as an empty region, which CreateImageDC takes as no clipping;
  // owning nothing must therefore become kNothing, or the DC would draw over the children.
  if (own == QRegion(ClientRect(w))) return QRegion();
  return own.isEmpty() ? kNothing : own;
}

// A window DC's first drawing or reading makes the window's pixels.
std::function<void()> PixelMaker(HWND hwnd) {
  // Captures the handle and not the Window pointer, because the record may be gone by the time the
  // DC is first used.
  return [hwnd] {
    if (Window* w = FindWindowRecord(hwnd)) MakePixels(w);
  };
}

// A frame to paint is reason enough for WM_PAINT, whose BeginPaint paints it:
// a frame resized around a client area of no pixels has no update region.
bool NeedsPaint(const Window* w) { return !w->update.isEmpty() || w->internalPaint || w->ncPaintNeeded; }

}  // namespace

// An area wholly outside the client area changes nothing and wakes nobody. The erase request is
// sticky: a later call without erase does not withdraw an earlier one.
void Invalidate(Window* w, const QRegion& area, bool erase) {
  QRegion clipped = area.intersected(ClientRect(w));
  if (clipped.isEmpty()) return;
  w->update += clipped;
  if (erase) w->eraseNeeded = true;
  RequestDispatch();
}

// Gives 0 while no screen DC is open, since the image is deleted with the last of them.
size_t ScreenImageBytes() { return gScreenImage ? static_cast<size_t>(gScreenImage->sizeInBytes()) : 0; }

// False means nothing was filled: no such window, no class brush or no DC.
bool EraseBackground(HWND hwnd, HDC dc) {
  Window* w = FindWindowRecord(hwnd);
  if (!w || !w->windowClass->background || !dc) return false;
  RECT r{0, 0, w->backing.width(), w->backing.height()};
  FillRect(dc, &r, w->windowClass->background);
  return true;
}

// Drops the DCs a window still has open, without the syncing and repainting of CloseDC. A later
// ReleaseDC on one of them finds it unknown and returns 0.
void CloseWindowDCs(HWND hwnd) {
  auto& dcs = OpenDCs();
  for (auto it = dcs.begin(); it != dcs.end();) {
    if (it->second.hwnd != hwnd) {
      ++it;
      continue;
    }
    ReleaseImageDC(it->first);
    it = dcs.erase(it);
  }
  if (Window* w = FindWindowRecord(hwnd)) w->openDCs = 0;
}

// Draws from the outside in: each ring shrinks r by one pixel, so the order of the styles below is
// their order on screen. WS_BORDER with WS_EX_CLIENTEDGE gives 1 + 2 = 3 pixels.
void PaintDefaultFrame(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  if (!w || !w->frame) return;
  HDC dc = GetWindowDC(hwnd);
  RECT r{0, 0, w->ncImage.width(), w->ncImage.height()};
  // One ring of a pixel, in two colours like a lit edge.
  auto ring = [&](int topLeft, int bottomRight) {
    RECT top{r.left, r.top, r.right, r.top + 1};
    RECT left{r.left, r.top, r.left + 1, r.bottom};
    // Bottom and right come after top and left, so they own the two corners the colours share.
    RECT bottom{r.left, r.bottom - 1, r.right, r.bottom};
    RECT right{r.right - 1, r.top, r.right, r.bottom};
    FillRect(dc, &top, GetSysColorBrush(topLeft));
    FillRect(dc, &left, GetSysColorBrush(topLeft));
    FillRect(dc, &bottom, GetSysColorBrush(bottomRight));
    FillRect(dc, &right, GetSysColorBrush(bottomRight));
    InflateRect(&r, -1, -1);
  };
  if (w->style & WS_BORDER) ring(COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
  if (w->exStyle & WS_EX_DLGMODALFRAME) {
    ring(COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    ring(COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    ring(COLOR_BTNFACE, COLOR_BTNFACE);
  }
  if (w->exStyle & WS_EX_CLIENTEDGE) {
    ring(COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    ring(COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  }
  if (w->exStyle & WS_EX_STATICEDGE) ring(COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
  ReleaseDC(hwnd, dc);
}

// Reports the first visible window that needs paint and passes the filter. Nothing is cleared
// here, so the same window is found again until BeginPaint or a validation settles it.
bool FindPaintMessage(HWND filter, MSG* out) {
  for (HWND hwnd : AllWindows()) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || !NeedsPaint(w) || !IsWindowVisible(hwnd) || !PassesWindowFilter(hwnd, filter)) continue;
    QPoint cursor = CursorScreenPos();
    *out = MSG{hwnd, WM_PAINT, 0, 0, MessageClockMs(), POINT{cursor.x(), cursor.y()}, 0};
    return true;
  }
  return false;
}

}  // namespace platform

using platform::FindWindowRecord;
using platform::Window;

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  Window* w = FindWindowRecord(hwnd);
  if (!w || !ps) return nullptr;
  *ps = PAINTSTRUCT{};
  if (w->ncPaintNeeded) {
    // Cleared before sending, so a frame invalidated again by the handler keeps its request. The
    // handler may also destroy the window, so the record is looked up afresh.
    w->ncPaintNeeded = false;
    SendMessageA(hwnd, WM_NCPAINT, 1, 0);
    if (!(w = FindWindowRecord(hwnd))) return nullptr;
  }
  QRegion area = w->update.intersected(platform::ClientRect(w));
  bool erase = w->eraseNeeded;
  // The pending state is taken and reset before WM_ERASEBKGND goes out; anything the handler
  // invalidates then waits for the next WM_PAINT instead of being lost.
  w->update = QRegion();
  w->eraseNeeded = false;
  w->internalPaint = false;
  QRect box = area.boundingRect();
  // The box is taken before the children's areas are cut from the clip, so rcPaint can cover more
  // than the DC lets through.
  ps->rcPaint = RECT{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
  // The children's pixels in the window's image are theirs.
  area &= platform::OwnDrawingArea(w);
  HDC dc = platform::CreateImageDC(&w->backing, hwnd, area.isEmpty() ? platform::kNothing : area,
                                   platform::PixelMaker(hwnd));
  if (!dc) return nullptr;
  w->openDCs++;
  platform::OpenDCs()[dc] = platform::OpenDC{hwnd, false};
  ps->hdc = dc;
  if (erase) {
    // fErase stays TRUE when the handler returns 0, telling the painter that the background is
    // still its job.
    ps->fErase = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  }
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
  if (!ps || !ps->hdc) return FALSE;
  bool known;
  // The window comes from the DC, not from the handle passed in. The widget has the menu bar above
  // the client area, so rcPaint moves down by its height: with a bar of 19, client row 0 is widget
  // row 19.
  if (Window* w = platform::CloseDC(ps->hdc, &known))
    w->widget->update(platform::ToQRect(ps->rcPaint).translated(0, platform::MenuBarHeight(w)));
  return known ? TRUE : FALSE;
}

HDC GetDC(HWND hwnd) {
  if (!hwnd || hwnd == platform::DesktopHandle()) {
    // The null owner marks a screen DC, whose release touches no window.
    HDC dc = platform::CreateImageDC(&platform::ScreenImage(), nullptr, QRegion(), platform::ComposeScreenImage);
    if (dc) platform::OpenDCs()[dc] = platform::OpenDC{nullptr, false};
    return dc;
  }
  Window* w = FindWindowRecord(hwnd);
  if (!w) return nullptr;
  HDC dc = platform::CreateImageDC(&w->backing, hwnd, platform::DrawingClip(w), platform::PixelMaker(hwnd));
  if (!dc) return nullptr;
  // Pairs with the decrement in CloseDC; counting only after the DC exists keeps a failed call
  // from holding up the sync.
  w->openDCs++;
  platform::OpenDCs()[dc] = platform::OpenDC{hwnd, false};
  return dc;
}

HDC GetWindowDC(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  if (!w || !w->frame) return GetDC(hwnd);
  HDC dc = platform::CreateImageDC(&w->ncImage, hwnd, QRegion(), platform::PixelMaker(hwnd));
  if (!dc) return nullptr;
  w->openDCs++;
  platform::OpenDCs()[dc] = platform::OpenDC{hwnd, true};
  return dc;
}

int ReleaseDC(HWND, HDC dc) {
  bool known;
  // What was drawn through the DC is not recorded, so the whole widget is repainted.
  if (Window* w = platform::CloseDC(dc, &known)) w->widget->update();
  return known ? 1 : 0;
}

BOOL PrintWindow(HWND hwnd, HDC dc, UINT flags) {
  Window* w = FindWindowRecord(hwnd);
  if (!w || !dc) return FALSE;
  QWidget* drawn = (flags & PW_CLIENTONLY) ? w->widget : OuterWidget(w);
  QImage image = drawn->grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (image.isNull()) return FALSE;
  // This DC never enters OpenDCs, so it is released directly and not through ReleaseDC. It draws
  // from the local image, which must outlive it.
  HDC source = platform::CreateImageDC(&image, nullptr);
  if (!source) return FALSE;
  const BOOL copied = BitBlt(dc, 0, 0, image.width(), image.height(), source, 0, 0, SRCCOPY);
  platform::ReleaseImageDC(source);
  return copied;
}

BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase) {
  // Another program's window is invalidated whole.
  if (platform::desktop::IsForeign(hwnd)) return platform::desktop::Act(hwnd, platform::desktop::Action::kInvalidate, erase) != 0;
  if (!hwnd) {
    // Without a window every top-level one is invalidated whole; the rect is ignored.
    for (HWND top : platform::TopLevelWindows()) InvalidateRect(top, nullptr, erase);
    return TRUE;
  }
  Window* w = FindWindowRecord(hwnd);
  if (!w) return FALSE;
  platform::Invalidate(w, rect ? QRegion(platform::ToQRect(*rect)) : QRegion(platform::ClientRect(w)), erase);
  return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  if (!region) return InvalidateRect(hwnd, nullptr, erase);
  // The region's box: painting a little more than asked is harmless.
  RECT box;
  if (GetRgnBox(region, &box) == RGN_ERROR) return FALSE;
  return InvalidateRect(hwnd, &box, erase);
}

BOOL ValidateRect(HWND hwnd, LPCRECT rect) {
  Window* w = FindWindowRecord(hwnd);
  if (!w) return FALSE;
  platform::Validate(w, rect ? QRegion(platform::ToQRect(*rect)) : QRegion(platform::ClientRect(w)));
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
  Window* w = FindWindowRecord(hwnd);
  if (!w) return FALSE;
  QRect box = w->update.boundingRect();
  if (rect) *rect = RECT{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
  // Erasing here spares BeginPaint from doing it, unless the handler returns 0 and the request
  // stays. The update region itself is kept either way.
  if (erase && w->eraseNeeded && !box.isEmpty()) {
    HDC dc = GetDC(hwnd);
    w->eraseNeeded = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
    ReleaseDC(hwnd, dc);
  }
  return box.isEmpty() ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  if (platform::desktop::IsForeign(hwnd)) return platform::desktop::Act(hwnd, platform::desktop::Action::kUpdate, 0) != 0;
  Window* w = FindWindowRecord(hwnd);
  if (!w) return FALSE;
  // A hidden window is not painted but keeps its update region, and the call still succeeds.
  if (platform::NeedsPaint(w) && IsWindowVisible(hwnd)) SendMessageA(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, LPCRECT rect, HRGN region, UINT flags) {
  Window* w = FindWindowRecord(hwnd);
  if (!w) return FALSE;
  QRegion area = QRegion(platform::ClientRect(w));
  if (rect) {
    area = QRegion(platform::ToQRect(*rect));
  } else if (region) {
    RECT box;
    if (GetRgnBox(region, &box) != RGN_ERROR) area = QRegion(platform::ToQRect(box));
  }
  // The order matters when flags are combined: validation runs after invalidation and so wins for
  // the same area.
  auto apply = [&](Window* target, const QRegion& where) {
    if (flags & RDW_INVALIDATE) platform::Invalidate(target, where, (flags & RDW_ERASE) != 0);
    if (flags & RDW_INTERNALPAINT) target->internalPaint = true;
    if (flags & RDW_VALIDATE) platform::Validate(target, where);
    if (flags & RDW_NOERASE) target->eraseNeeded = false;
    if ((flags & RDW_FRAME) && (flags & RDW_INVALIDATE) && target->frame) {
      target->ncPaintNeeded = true;
      target->internalPaint = true;  // a frame to paint is reason enough for WM_PAINT
    }
  };
  apply(w, area);
  if (flags & RDW_ALLCHILDREN) {
    QPoint origin = platform::ClientOrigin(w);
    // Moves the area into each child's own coordinates: with origins (100, 100) and (110, 120) it
    // shifts by (-10, -20). Invalidate then clips it to the child.
    platform::ForEachDescendant(w, [&](Window* c) { apply(c, area.translated(origin - platform::ClientOrigin(c))); });
  }
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
    UpdateWindow(hwnd);
    if (flags & RDW_ALLCHILDREN) {
      std::vector<HWND> descendants;
      // Handles are collected before any painting, because a WM_PAINT handler may destroy windows
      // or change the child lists. UpdateWindow passes over a handle whose window has gone.
      if ((w = FindWindowRecord(hwnd))) platform::ForEachDescendant(w, [&](Window* c) { descendants.push_back(c->handle); });
      for (HWND c : descendants) UpdateWindow(c);
    }
  }
  return TRUE;
}
