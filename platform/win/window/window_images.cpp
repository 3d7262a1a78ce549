// The memory of the windows' images: mapped for each image alone, and the
// pages of images that went kept for the next ones until the event loop turns.
#include <QCoreApplication>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/win/window/window_system.h"

namespace platform {
namespace {

// Windows are made and laid out in bursts: a window sized three times in a
// row has had three images, and children moving within their parent's image
// have their pixels copied aside. An image on pages already in memory costs
// no page faults, where fresh pages cost one each (start-up's largest cost on
// hosts where first-touched memory is slow), so the pages of an image that
// goes serve the next images of the burst. What is left is given back when
// the event loop next turns: a settled program holds only its images.
struct SparePages {
  char* pages;
  size_t bytes;  // whole pages
};

constexpr size_t kMaxSpares = 16;
constexpr size_t kMaxSpareBytes = size_t{96} << 20;

struct SparePool {
  std::mutex lock;
  std::vector<SparePages> spares;
  size_t bytes = 0;
  bool releasePosted = false;
};

SparePool& Pool() {
  // Never destroyed: images may go while the program's statics are torn down.
  static auto* pool = new SparePool;
  return *pool;
}

size_t WholePages(size_t bytes) {
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}

void ReleaseSparePages() {
  std::vector<SparePages> spares;
  {
    SparePool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    spares.swap(pool.spares);
    pool.bytes = 0;
    pool.releasePosted = false;
  }
  for (const SparePages& spare : spares) munmap(spare.pages, spare.bytes);
}

// Pages for an image of `bytes` (whole pages): kept pages when there are
// some, the smallest run that holds it (the rest kept apart) or else the
// largest, grown; fresh pages otherwise. Null when memory is short.
char* TakePages(size_t bytes) {
  SparePool& pool = Pool();
  std::unique_lock<std::mutex> guard(pool.lock);
  auto& spares = pool.spares;
  auto best = spares.end();
  for (auto it = spares.begin(); it != spares.end(); ++it) {
    if (best == spares.end()) {
      best = it;
      continue;
    }
    const bool fits = it->bytes >= bytes, bestFits = best->bytes >= bytes;
    if (fits != bestFits ? fits : (fits ? it->bytes < best->bytes : it->bytes > best->bytes)) best = it;
  }
  if (best != spares.end()) {
    SparePages spare = *best;
    spares.erase(best);
    pool.bytes -= spare.bytes;
    if (spare.bytes > bytes) {
      spares.push_back(SparePages{spare.pages + bytes, spare.bytes - bytes});
      pool.bytes += spare.bytes - bytes;
      return spare.pages;
    }
    guard.unlock();
    if (spare.bytes == bytes) return spare.pages;
    void* grown = mremap(spare.pages, spare.bytes, bytes, MREMAP_MAYMOVE);
    if (grown != MAP_FAILED) return static_cast<char*>(grown);
    munmap(spare.pages, spare.bytes);
  } else {
    guard.unlock();
  }
  void* fresh = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return fresh == MAP_FAILED ? nullptr : static_cast<char*>(fresh);
}

// Keeps the pages of an image that went until the event loop turns; without
// an event loop, or past the pool's bounds, they go back at once.
void GivePages(char* pages, size_t bytes) {
  SparePool& pool = Pool();
  QCoreApplication* app = QCoreApplication::instance();
  {
    std::lock_guard<std::mutex> guard(pool.lock);
    if (app && pool.spares.size() < kMaxSpares && pool.bytes + bytes <= kMaxSpareBytes) {
      pool.spares.push_back(SparePages{pages, bytes});
      pool.bytes += bytes;
      if (pool.releasePosted) return;
      pool.releasePosted = true;
      pages = nullptr;
    }
  }
  if (pages) munmap(pages, bytes);
  else QMetaObject::invokeMethod(app, &ReleaseSparePages, Qt::QueuedConnection);
}

}  // namespace

QImage NewWindowImage(QSize size) {
  if (size.isEmpty()) return QImage(size, QImage::Format_RGB32);
  const qsizetype stride = static_cast<qsizetype>(size.width()) * 4;
  const size_t bytes = WholePages(static_cast<size_t>(stride) * static_cast<size_t>(size.height()));
  char* pixels = TakePages(bytes);
  if (!pixels) return QImage();
  struct Mapping {
    char* pixels;
    size_t bytes;
  };
  return QImage(
      reinterpret_cast<uchar*>(pixels), size.width(), size.height(), stride, QImage::Format_RGB32,
      [](void* info) {
        auto* mapping = static_cast<Mapping*>(info);
        GivePages(mapping->pixels, mapping->bytes);
        delete mapping;
      },
      new Mapping{pixels, bytes});
}

}  // namespace platform
