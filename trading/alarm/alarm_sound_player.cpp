/*
 * Takes sound paths from callers and plays them one at a time on an idle-priority thread. The
 * slots and queues are shared under lock_; Take copies the path out, so playing holds no lock.
 * Start and Stop control the thread through run_ and wake_, and sounds still queued at a Stop
 * remain for the next Start.
 */
#include "trading/alarm/alarm_sound_player.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr DWORD kIdleStepMs = 1000;
constexpr DWORD kShortestSoundMs = 500;
constexpr DWORD kBeepHz = 597;
constexpr DWORD kStopStepMs = 50;

}  // namespace

AlarmSoundPlayer::AlarmSoundPlayer() {
  for (auto& queue : queues_)
    for (int& entry : queue) entry = -1;
  // Manual reset: once Stop sets it, each later Rest returns at once until Start resets it.
  wake_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

AlarmSoundPlayer::~AlarmSoundPlayer() {
  Stop();
  if (wake_) CloseHandle(wake_);
}

bool AlarmSoundPlayer::Queue(const char* path) {
  EAutoLock lock(lock_.Section());
  if (!lock.IsEntered()) return false;
  for (int s = 0; s < kSoundSlots; ++s) {
    if (slots_[s].uses >= 1) continue;
    std::snprintf(slots_[s].path, sizeof slots_[s].path, "%s", path);
    // One use per queue; the slot is free again after its third Take. A free slot is in no queue,
    // so each queue has room for it.
    slots_[s].uses = kSoundQueues;
    for (auto& queue : queues_) {
      for (int& entry : queue) {
        if (entry >= 0) continue;
        entry = s;
        break;
      }
    }
    return true;
  }
  return false;
}

void AlarmSoundPlayer::StopAll() {
  EAutoLock lock(lock_.Section());
  if (!lock.IsEntered()) return;
  std::memset(slots_, 0, sizeof slots_);
  for (auto& queue : queues_)
    for (int& entry : queue) entry = -1;
}

bool AlarmSoundPlayer::Take(char (&path)[kSoundPathSize]) {
  path[0] = '\0';
  EAutoLock lock(lock_.Section());
  if (!lock.IsEntered()) return false;
  for (auto& queue : queues_) {
    if (queue[0] < 0) continue;
    Slot& slot = slots_[queue[0]];
    // Moves the other 19 entries forward; the freed last place becomes -1.
    std::memmove(queue, queue + 1, sizeof(int) * (kSoundSlots - 1));
    queue[kSoundSlots - 1] = -1;
    std::memcpy(path, slot.path, sizeof path);
    path[kSoundPathSize - 1] = '\0';
    --slot.uses;
    return path[0] != '\0';
  }
  return false;
}

void AlarmSoundPlayer::Start() {
  if (thread_ || !wake_) return;
  ResetEvent(wake_);
  // Set before the thread exists, or Run could see zero and end at once.
  InterlockedExchange(&run_, 1);
  thread_ = CreateThread(nullptr, 0, &AlarmSoundPlayer::ThreadMain, this, 0, nullptr);
  if (thread_) SetThreadPriority(thread_, THREAD_PRIORITY_IDLE);
}

void AlarmSoundPlayer::Stop() {
  if (!thread_) return;
  // Cleared before the event is set, so the woken thread finds it zero.
  InterlockedExchange(&run_, 0);
  SetEvent(wake_);
  // A wave may start between two purges: purge until the thread has ended.
  do {
    PlaySoundA(nullptr, nullptr, SND_PURGE);
  } while (WaitForSingleObject(thread_, kStopStepMs) == WAIT_TIMEOUT);
  CloseHandle(thread_);
  thread_ = nullptr;
}

DWORD AlarmSoundPlayer::ThreadMain(LPVOID self) {
  static_cast<AlarmSoundPlayer*>(self)->Run();
  return 0;
}

void AlarmSoundPlayer::Rest(DWORD ms) { WaitForSingleObject(wake_, ms); }

void AlarmSoundPlayer::Run() {
  Rest(kIdleStepMs);
  char path[kSoundPathSize];
  while (InterlockedCompareExchange(&run_, 0, 0) != 0) {
    if (!Take(path)) {
      Rest(kIdleStepMs);
      continue;
    }
    Play(path);
  }
}

void AlarmSoundPlayer::Play(const char* path) {
  if (std::strcmp(path, kBeepSound) == 0) {
    Beep(kBeepHz, kShortestSoundMs);
    return;
  }
  const DWORD start = GetTickCount();
  if (InterlockedCompareExchange(&run_, 0, 0) != 0) PlaySoundA(path, nullptr, SND_FILENAME | SND_SYNC);
  // Unsigned subtraction stays right when the tick count wraps: 0x10 - 0xFFFFFFF0 is 32.
  const DWORD took = GetTickCount() - start;
  // A sound that took 120 ms, or failed to play, is followed by a rest for what is left of the
  // 500.
  if (took < kShortestSoundMs) Rest(kShortestSoundMs - took);
}
