/*
 * Starts the desktop peer in its deaf mode and finds the desktop slot it took by comparing the
 * slots in use before and after the start. The destructor ends the process and closes its handles.
 */
#include "platform/testing/build_paths.h"
#include "platform/testing/process/deaf_program.h"

#include <signal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/win/desktop/desktop_registry.h"

namespace platform::testing {
namespace {

// It ends by itself after this long, should the test never end it.
constexpr int kLifetimeSeconds = 300;
constexpr int kUpMs = 10000;
constexpr int kEndMs = 10000;

}  // namespace

DeafProgram::DeafProgram() {
  if (platform::desktop::Register() == 0) return;
  // Must be read before the start: the slot is recognised only by being absent from this list.
  // With {1, 2} before and {1, 2, 3} after, slot_ becomes 3.
  const std::vector<int> before = platform::desktop::PeerSlots();
  std::string line = std::string("\"") + kxbuild::kDesktopPeer + "\" --deaf " + std::to_string(kLifetimeSeconds);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  started_ = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_);
  // If the time runs out, started_ stays true while holding_ is false, so the destructor still
  // ends the process.
  holding_ = started_ && PumpUntil(
                             [&] {
                               for (int slot : platform::desktop::PeerSlots())
                                 if (std::find(before.begin(), before.end(), slot) == before.end()) {
                                   slot_ = slot;
                                   return true;
                                 }
                               return false;
                             },
                             kUpMs);
}

DeafProgram::~DeafProgram() {
  if (!started_) return;
  kill(static_cast<pid_t>(process_.dwProcessId), SIGTERM);
  WaitForSingleObject(process_.hProcess, kEndMs);
  CloseHandle(process_.hProcess);
  CloseHandle(process_.hThread);
}

}  // namespace platform::testing
