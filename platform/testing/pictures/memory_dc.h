// A memory DC for tests and benchmarks that owns the bitmap selected into it:
// when it goes, the bitmap is selected out and both are deleted.
#pragma once

#include "platform/win/winapi.h"

namespace platform::testing {

class MemoryDC {
 public:
  MemoryDC() : dc_(CreateCompatibleDC(nullptr)) {}
  ~MemoryDC() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;

  // Selects bitmap (made for dc()), which the DC owns from then on. Once only.
  void Adopt(HBITMAP bitmap) {
    bitmap_ = bitmap;
    old_ = SelectObject(dc_, bitmap);
  }
  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }

 private:
  HDC dc_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

}  // namespace platform::testing
