// The alarm sounds, played on a worker thread of their own so that the quote
// handler never waits: 20 slots and three queues of slot references. A sound
// goes into all three queues and the thread empties queue 0 before queue 1,
// so sounds queued together play in three passes. Each sound lasts at least
// 500 ms; "BEP" is a 597 Hz beep.
#pragma once

#include "foundation/containers/critical_section.h"
#include "platform/win/winapi.h"
#include "trading/alarm/alarm_records.h"

constexpr int kSoundSlots = 20;
constexpr int kSoundQueues = 3;
constexpr char kBeepSound[] = "BEP";
constexpr char kDefaultAlarmSound[] = ".\\alarm.wav";

class AlarmSoundPlayer {
 public:
  AlarmSoundPlayer();
  // Stops the thread first.
  ~AlarmSoundPlayer();
  AlarmSoundPlayer(const AlarmSoundPlayer&) = delete;
  AlarmSoundPlayer& operator=(const AlarmSoundPlayer&) = delete;

  // Into the first free slot and every queue; false (dropped) when no slot is free.
  bool Queue(const char* path);
  // Empties every slot and queue; the sound playing plays on, nothing queued follows.
  void StopAll();
  // Does nothing while the thread runs.
  void Start();
  // Ends the sound playing and returns once the thread has.
  void Stop();
  bool Running() const { return thread_ != nullptr; }

  // The next sound to play, taken off the first queue that holds one; empty
  // when every queue is empty.
  bool Take(char (&path)[kSoundPathSize]);

 private:
  struct Slot {
    int uses;
    char path[kSoundPathSize];
  };
  static DWORD ThreadMain(LPVOID self);
  void Run();
  void Play(const char* path);
  // Waits up to `ms` unless a stop comes first.
  void Rest(DWORD ms);

  ECriticalSection lock_;
  Slot slots_[kSoundSlots] = {};
  int queues_[kSoundQueues][kSoundSlots];  // slot numbers from the front; -1 none
  HANDLE thread_ = nullptr;
  HANDLE wake_ = nullptr;
  volatile LONG run_ = 0;
};
