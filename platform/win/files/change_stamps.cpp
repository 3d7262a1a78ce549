/*
 * Turns file times into nanosecond counts and compares the later of two with the wall clock, to
 * tell whether it is still too fresh to rely on.
 */
#include "platform/win/files/change_stamps.h"

#include <algorithm>

namespace platform {
namespace {

constexpr int64_t kSecond = 1'000'000'000;
constexpr int64_t kRecentWindow = 50'000'000;
constexpr int64_t kRecentWindowWholeSeconds = 2'100'000'000;

}  // namespace

int64_t StampNanoseconds(const timespec& time) { return static_cast<int64_t>(time.tv_sec) * kSecond + time.tv_nsec; }

bool IsRecentChange(int64_t modified, int64_t changed) {
  const bool wholeSeconds = modified % kSecond == 0 && changed % kSecond == 0;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const int64_t window = wholeSeconds ? kRecentWindowWholeSeconds : kRecentWindow;
  // A stamp ahead of the clock counts as recent too.
  return std::max(modified, changed) > StampNanoseconds(now) - window;
}

}  // namespace platform
