#include "foundation/windows/gui_thread.h"

#include "platform/win/winapi.h"

namespace {

// Static initialisation runs on the main thread, before any other thread exists.
const DWORD gGuiThreadId = GetCurrentThreadId();

}  // namespace

bool IsGuiThread() { return GetCurrentThreadId() == gGuiThreadId; }
