// A program of the desktop that never answers, for tests of what such a
// program does to ours: the desktop peer started as `--deaf`, which holds a
// slot and its socket but never takes a connection off the socket's queue,
// as a program that hangs. It ends with the object.
#pragma once

#include "platform/win/winapi.h"

namespace platform::testing {

class DeafProgram {
 public:
  DeafProgram();
  ~DeafProgram();
  DeafProgram(const DeafProgram&) = delete;
  DeafProgram& operator=(const DeafProgram&) = delete;

  // Whether it holds its slot: false when it did not come up in time.
  bool Holding() const { return holding_; }
  // The desktop slot it holds (0 while it holds none): its windows' handles would carry it.
  int Slot() const { return slot_; }

 private:
  PROCESS_INFORMATION process_{};
  bool started_ = false;
  bool holding_ = false;
  int slot_ = 0;
};

}  // namespace platform::testing
