/*
 * Converts between host times, counted from 1970, and FILETIME values, counted from 1601, by
 * shifting the epoch and scaling to ticks. The two functions undo each other except for
 * nanoseconds below a full tick.
 */
#include "platform/win/files/file_time.h"

namespace platform {
namespace {

// 100-nanosecond ticks from 1601-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochTicks = 116444736000000000LL;
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kNanosecondsPerTick = 100;

}  // namespace

FILETIME FileTimeFromTimespec(const timespec& time) {
  int64_t ticks = kUnixEpochTicks + static_cast<int64_t>(time.tv_sec) * kTicksPerSecond +
                  time.tv_nsec / kNanosecondsPerTick;
  if (ticks < 0) ticks = 0;  // before 1601: no FILETIME holds it
  uint64_t value = static_cast<uint64_t>(ticks);
  return {static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

timespec TimespecFromFileTime(const FILETIME& time) {
  int64_t ticks = static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) |
                                       time.dwLowDateTime) -
                  kUnixEpochTicks;
  timespec result;
  result.tv_sec = static_cast<time_t>(ticks / kTicksPerSecond);
  int64_t rest = ticks % kTicksPerSecond;
  // Division rounds toward zero, but tv_nsec must not be negative. One tick before 1970 gives 0
  // seconds and a rest of -1, which becomes -1 seconds and 999999900 nanoseconds.
  if (rest < 0) {
    rest += kTicksPerSecond;
    --result.tv_sec;
  }
  result.tv_nsec = static_cast<long>(rest * kNanosecondsPerTick);
  return result;
}

}  // namespace platform
