// The seam between the window system and GDI, internal to platform/.
#pragma once

#include <QImage>
#include <QRegion>
#include <functional>
#include <memory>

#include "platform/win/types.h"

namespace platform {

// A device context that draws on *image, which the caller keeps alive (and at
// the same address) until ReleaseImageDC. Each drawing call reads *image anew,
// so an image replaced at that address (a window's pixels placed again) is
// drawn on from the next call, and the one before is never touched again.
// window is the window the DC belongs to, or null for memory and screen DCs.
// clip, when not empty, limits all drawing. makeImage, when given, makes
// *image's pixels once, before the DC first draws on them or reads them: a DC
// that only measures text or makes compatible bitmaps never has them made.
HDC CreateImageDC(QImage* image, HWND window, const QRegion& clip = QRegion(),
                  std::function<void()> makeImage = {});
void ReleaseImageDC(HDC dc);

namespace gdi {
struct PageDevice;
}
// A DC that draws on *image, a printed page as `page` describes it; released
// with ReleaseImageDC.
HDC CreatePageDC(QImage* image, std::shared_ptr<gdi::PageDevice> page);

}  // namespace platform
