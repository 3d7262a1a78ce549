/*
 * Alternates rounds of the application's message handling with short waits for the next message,
 * until a condition holds or the time is up.
 */
#include "platform/testing/process/app_pump.h"

#include "platform/testing/input/driver.h"
#include "platform/vcl/core/application.h"
#include "platform/win/winapi.h"

namespace platform::testing {

namespace {
constexpr int kStepMs = 20;  // how long to wait for a message between rounds
}  // namespace

bool AppPumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    Application->ProcessMessages();
    if (done()) return true;
    // Checked after done(), so even a timeout of 0 gets one full round; the unsigned difference
    // stays right when the tick count wraps.
    if (GetTickCount() - start > static_cast<DWORD>(timeoutMs)) return false;
    MSG waiting;
    WaitUntil([&] { return PeekMessageA(&waiting, nullptr, 0, 0, PM_NOREMOVE) != 0; }, kStepMs);
  }
}

}  // namespace platform::testing
