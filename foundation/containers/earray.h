// EArray<T>: a growable array of plain records stored by value in one
// contiguous buffer from the program heap. Growth moves the items bytewise;
// adding, replacing and reading one item use T's own assignment. Not thread-safe.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>

#include "foundation/containers/guarded_heap.h"

template <typename T>
class EArray {
  static_assert(std::is_trivially_destructible_v<T>, "EArray holds plain records");

 public:
  // Capacity after construction is growBy items, or kDefaultCapacity when growBy
  // is 0 or less; 0 when the buffer could not be had (the first Add retries).
  // Each growth by Add adds the current grow-by to the capacity and then makes
  // the grow-by the new capacity, so capacities run g, 2g, 4g ...
  explicit EArray(int growBy);
  virtual ~EArray();
  EArray(const EArray&) = delete;
  EArray& operator=(const EArray&) = delete;

  int GetCount() const { return count_; }
  int GetCapacity() const { return capacity_; }
  // The items; valid until the next growth.
  T* GetData() { return items_; }
  const T* GetData() const { return items_; }

  // Copies item `index` (or the last item) into `out`; false, `out` untouched,
  // when there is no such item.
  bool GetAt(int index, T& out) const;
  bool GetLast(T& out) const;

  // Appends a copy; the new item's index, or -1 (array unchanged) when the
  // buffer had to grow and no memory was left.
  int Add(const T& item);
  // Inserts a copy at `index` (0..count), moving later items up; the index, or
  // -1 when the index is outside 0..count or memory ran out (array unchanged).
  int InsertAt(int index, const T& item);
  // Replaces item `index`; ignored outside 0..count-1.
  void SetAt(int index, const T& item);

  // Makes the count n, growing the buffer to n + grow-by items when n exceeds
  // the capacity (the grow-by stays). Returns n, or -1 with the count unchanged
  // when n is negative or the memory could not be had. Slots past the old count
  // are zero in a freshly grown buffer and keep their old bytes otherwise.
  int SetSize(int n);

  // Removes n items from `index`; nothing when n <= 0 or index is outside
  // 0..count-1; a range past the end cuts the array at `index`.
  void RemoveAt(int index, int n);
  // Drops the last n items (all of them when n >= count); nothing when n <= 0.
  void RemoveLast(int n);
  // Count 0; the buffer and capacity stay.
  void RemoveAll() { count_ = 0; }

  static constexpr int kDefaultCapacity = 128;

 private:
  static T* Allocate(int64_t items);
  // The capacity the next growth gives, which may exceed INT32_MAX.
  int64_t GrownCapacity() const;
  // Moves the items into a new buffer of `capacity` items and hands back the
  // old one for the caller to free; false, nothing changed, when no memory.
  bool Reallocate(int64_t capacity, T*& old);

  T* items_ = nullptr;
  int capacity_ = 0;
  int count_ = 0;
  int growBy_;
};

template <typename T>
EArray<T>::EArray(int growBy) : growBy_(growBy) {
  const int first = growBy > 0 ? growBy : kDefaultCapacity;
  items_ = Allocate(first);
  if (items_) capacity_ = first;
}

template <typename T>
EArray<T>::~EArray() {
  MemFree(items_);
}

template <typename T>
T* EArray<T>::Allocate(int64_t items) {
  if (items <= 0 || items > INT32_MAX) return nullptr;
  return static_cast<T*>(MemAlloc(static_cast<SIZE_T>(items) * sizeof(T)));
}

template <typename T>
int64_t EArray<T>::GrownCapacity() const {
  // A grow-by of 0 or less still has to make room: the capacity then doubles,
  // starting from the default capacity.
  int64_t step = growBy_;
  if (step <= 0) step = capacity_ > 0 ? capacity_ : kDefaultCapacity;
  return capacity_ + step;
}

template <typename T>
bool EArray<T>::Reallocate(int64_t capacity, T*& old) {
  T* grown = Allocate(capacity);
  if (!grown) return false;
  if (count_ > 0) std::memcpy(static_cast<void*>(grown), static_cast<const void*>(items_), sizeof(T) * count_);
  old = items_;
  items_ = grown;
  capacity_ = static_cast<int>(capacity);
  return true;
}

template <typename T>
bool EArray<T>::GetAt(int index, T& out) const {
  if (index < 0 || index >= count_) return false;
  out = items_[index];
  return true;
}

template <typename T>
bool EArray<T>::GetLast(T& out) const {
  return GetAt(count_ - 1, out);
}

template <typename T>
int EArray<T>::Add(const T& item) {
  return InsertAt(count_, item);
}

template <typename T>
int EArray<T>::InsertAt(int index, const T& item) {
  if (index < 0 || index > count_) return -1;
  // The item may be one of ours: a replaced buffer is freed only after the copy.
  T* old = nullptr;
  if (count_ == capacity_) {
    if (!Reallocate(GrownCapacity(), old)) return -1;
    growBy_ = capacity_;
  }
  const T* source = &item;
  if (index < count_) {
    std::memmove(static_cast<void*>(items_ + index + 1), static_cast<const void*>(items_ + index),
                 sizeof(T) * (count_ - index));
    const std::less<const T*> before;
    if (!old && !before(source, items_ + index) && before(source, items_ + count_)) ++source;
  }
  items_[index] = *source;
  ++count_;
  MemFree(old);
  return index;
}

template <typename T>
void EArray<T>::SetAt(int index, const T& item) {
  if (index >= 0 && index < count_) items_[index] = item;
}

template <typename T>
int EArray<T>::SetSize(int n) {
  if (n < 0) return -1;
  if (n > capacity_) {
    T* old = nullptr;
    if (!Reallocate(static_cast<int64_t>(n) + (growBy_ > 0 ? growBy_ : 0), old)) return -1;
    MemFree(old);
  }
  count_ = n;
  return n;
}

template <typename T>
void EArray<T>::RemoveAt(int index, int n) {
  if (n <= 0 || index < 0 || index >= count_) return;
  if (n < count_ - index) {
    std::memmove(static_cast<void*>(items_ + index), static_cast<const void*>(items_ + index + n),
                 sizeof(T) * (count_ - index - n));
    count_ -= n;
  } else {
    count_ = index;
  }
}

template <typename T>
void EArray<T>::RemoveLast(int n) {
  if (n <= 0) return;
  count_ = n < count_ ? count_ - n : 0;
}
