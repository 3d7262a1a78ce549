// A thread-safe table from handle values to shared objects, behind kernel,
// GDI and socket handles. Internal to platform/.
//
// Values are multiples of 4 from `first` to `last` and are handed out in turn,
// skipping any still in use, so a closed handle's value comes back only once
// the counter has gone round: a stale handle finds nothing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

template <class T>
class HandleTable {
 public:
  HandleTable(uintptr_t first, uintptr_t last) : first_(first), last_(last), previous_(first - kStep) {}
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  // The object's new value, or 0 when every value is taken.
  uintptr_t Add(std::shared_ptr<T> object) {
    std::lock_guard<std::mutex> guard(lock_);
    if (objects_.size() >= (last_ - first_) / kStep + 1) return 0;
    uintptr_t value = previous_;
    do {
      value = value + kStep > last_ ? first_ : value + kStep;
    } while (objects_.count(value));
    previous_ = value;
    objects_.emplace(value, std::move(object));
    return value;
  }

  // Null for a value not in the table.
  std::shared_ptr<T> Find(uintptr_t value) const {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = objects_.find(value);
    return it == objects_.end() ? nullptr : it->second;
  }

  // Removes the value and hands back its object (null when there was none), so
  // that the caller destroys it outside the table's lock.
  std::shared_ptr<T> Take(uintptr_t value) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = objects_.find(value);
    if (it == objects_.end()) return nullptr;
    std::shared_ptr<T> object = std::move(it->second);
    objects_.erase(it);
    return object;
  }

  size_t Count() const {
    std::lock_guard<std::mutex> guard(lock_);
    return objects_.size();
  }

  // Empties the table; the objects come back in the order of their values.
  std::vector<std::shared_ptr<T>> TakeAll() {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<std::pair<uintptr_t, std::shared_ptr<T>>> entries(objects_.begin(), objects_.end());
    objects_.clear();
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::shared_ptr<T>> taken;
    taken.reserve(entries.size());
    for (auto& entry : entries) taken.push_back(std::move(entry.second));
    return taken;
  }

 private:
  static constexpr uintptr_t kStep = 4;
  const uintptr_t first_;
  const uintptr_t last_;
  mutable std::mutex lock_;
  std::unordered_map<uintptr_t, std::shared_ptr<T>> objects_;
  uintptr_t previous_;
};

}  // namespace platform
