/*
 * Adds up the pixel memory held by windows, bitmaps, the screen image and the host's backing
 * stores, lists the windows that hold images, and reads the process's resident size from the
 * kernel. The first two walk all windows and skip handles without a record. Images shared with a
 * parent count as zero, so that the same pixels are not added twice.
 */
#include "platform/testing/pictures/image_memory.h"

#include <QBackingStore>
#include <QWidget>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/win/gdi/gdi_object.h"
#include "platform/win/window/window_system.h"

namespace platform::testing {
namespace {

size_t Bytes(const QImage& image) { return static_cast<size_t>(image.sizeInBytes()); }

}  // namespace

ImageMemory MeasureImageMemory() {
  ImageMemory m;
  for (HWND hwnd : AllWindows()) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) continue;
    // A view into the parent's image holds no pixels of its own.
    if (!w->sharedIn) m.windows += Bytes(w->backing);
    if (!w->sharedIn) m.frames += Bytes(w->ncImage);
    // Child windows stop here; a host store is added once for each top-level window.
    if (w->parent) continue;
    // The host's store holds 32 bits a pixel of the whole window, menu bar included.
    if (QBackingStore* store = OuterWidget(w)->backingStore()) {
      QSize size = store->size();
      // The cast comes first so that the whole product is computed in size_t: 1920 x 1080 gives
      // 8,294,400 bytes.
      m.host += static_cast<size_t>(size.width()) * size.height() * 4;
    }
  }
  m.bitmaps = gdi::LiveBitmapBytes();
  m.screen = ScreenImageBytes();
  return m;
}

std::string DescribeWindowImages() {
  std::vector<std::pair<size_t, std::string>> lines;
  for (HWND hwnd : AllWindows()) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) continue;
    size_t bytes = w->sharedIn ? 0 : Bytes(w->backing) + Bytes(w->ncImage);
    if (bytes == 0) continue;
    char line[256];
    // snprintf cuts a long class name to fit the buffer and still ends the line with a null.
    std::snprintf(line, sizeof line, "%s %dx%d%s%s%s", w->windowClass->name.c_str(), w->backing.width(),
                  w->backing.height(), w->ncImage.isNull() ? "" : " framed", w->parent ? "" : " top-level",
                  IsWindowVisible(hwnd) ? "" : " hidden");
    lines.emplace_back(bytes, line);
  }
  // Stable, so windows of equal size keep the order AllWindows gave them.
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::string text;
  for (const auto& [bytes, line] : lines) text += line + ("  " + std::to_string(bytes / 1024) + " KB\n");
  return text;
}

size_t ResidentBytes() {
  // Freed heap memory that the allocator still keeps would count as resident, so it is handed back
  // before reading.
  malloc_trim(0);
  FILE* file = std::fopen("/proc/self/statm", "r");
  if (!file) return 0;
  unsigned long size = 0, resident = 0;
  int read = std::fscanf(file, "%lu %lu", &size, &resident);
  std::fclose(file);
  // The second field counts pages, not bytes: 2500 pages of 4096 bytes are 10,240,000.
  return read == 2 ? resident * static_cast<size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

}  // namespace platform::testing
