// GrowRing: a double-ended queue of plain values in one heap block that
// doubles when full. Growth that finds no memory leaves the ring as it was
// and reports false.
#pragma once

#include <cstring>
#include <type_traits>

#include "foundation/containers/guarded_heap.h"

template <typename T>
class GrowRing {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  GrowRing() = default;
  ~GrowRing() { MemFree(data_); }
  GrowRing(const GrowRing&) = delete;
  GrowRing& operator=(const GrowRing&) = delete;

  DWORD Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  void Clear() { size_ = 0; }
  // The i-th element from the front.
  T& operator[](DWORD i) { return data_[(head_ + i) & mask_]; }
  const T& operator[](DWORD i) const { return data_[(head_ + i) & mask_]; }
  const T& Front() const { return data_[head_]; }
  const T& Back() const { return data_[(head_ + size_ - 1) & mask_]; }

  bool PushBack(const T& value) {
    if (size_ == capacity_ && !Grow()) return false;
    data_[(head_ + size_) & mask_] = value;
    ++size_;
    return true;
  }
  void PopFront(DWORD n = 1) {
    if (n > size_) n = size_;
    head_ = (head_ + n) & mask_;
    size_ -= n;
  }
  void PopBack(DWORD n = 1) { size_ -= n > size_ ? size_ : n; }
  // Empties the ring and makes room for `count` elements, which it then
  // holds with their values unset; false (and empty) when memory ran out.
  bool Reset(DWORD count) {
    size_ = 0;
    while (capacity_ < count) {
      if (!Grow()) return false;
    }
    head_ = 0;
    size_ = count;
    return true;
  }

  // Calls f(pointer, count) for the one or two contiguous pieces that hold
  // the elements from..from + count - 1, in order.
  template <typename F>
  void Pieces(DWORD from, DWORD count, F f) const {
    if (count == 0) return;
    const DWORD start = (head_ + from) & mask_;
    const DWORD first = capacity_ - start < count ? capacity_ - start : count;
    f(data_ + start, first);
    if (first < count) f(data_, count - first);
  }

 private:
  bool Grow() {
    const DWORD capacity = capacity_ ? capacity_ * 2 : 16;
    if (capacity < capacity_ || capacity > 0x40000000u / sizeof(T)) return false;
    T* data = static_cast<T*>(MemAlloc(static_cast<SIZE_T>(capacity) * sizeof(T)));
    if (!data) return false;
    Pieces(0, size_, [&, at = DWORD{0}](const T* p, DWORD n) mutable {
      std::memcpy(data + at, p, n * sizeof(T));
      at += n;
    });
    MemFree(data_);
    data_ = data;
    capacity_ = capacity;
    mask_ = capacity - 1;
    head_ = 0;
    return true;
  }

  T* data_ = nullptr;
  DWORD capacity_ = 0;
  DWORD mask_ = 0;
  DWORD head_ = 0;
  DWORD size_ = 0;
};
