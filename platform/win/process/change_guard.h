// ChangeGuard: one per structure whose change may send a notice (a message
// sent, a callback, a virtual hook, a modal loop). Each public change holds a
// ChangeScope; a change that starts while another of the same structure is
// still under way was made from inside a notice of the first, which then saw
// (and changed) the structure half done. That is reported to the hook tests
// install; the program itself never stops for it and, without a hook,
// nothing happens.
#pragma once

namespace platform {

class ChangeGuard {
 public:
  explicit constexpr ChangeGuard(const char* structure) : structure_(structure) {}
  ChangeGuard(const ChangeGuard&) = delete;
  ChangeGuard& operator=(const ChangeGuard&) = delete;
  bool Changing() const { return depth_ > 0; }

 private:
  friend class ChangeScope;
  const char* structure_;
  int depth_ = 0;
};

class ChangeScope {
 public:
  explicit ChangeScope(ChangeGuard& guard);
  ~ChangeScope() { --guard_.depth_; }
  ChangeScope(const ChangeScope&) = delete;
  ChangeScope& operator=(const ChangeScope&) = delete;

 private:
  ChangeGuard& guard_;
};

// Called with the structure's name when a change starts inside another; the
// previous hook is returned. Tests install one that fails the test.
using ReentryReport = void (*)(const char* structure);
ReentryReport SetReentryReport(ReentryReport report);

}  // namespace platform
