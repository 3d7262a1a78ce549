// Other programs' posts in the GUI thread's message queue, internal to
// platform/ (message_queue.h has the rest of the queue).
#pragma once

#include <cstddef>

#include "platform/win/window/messages.h"

namespace platform {

// Queues a message that another program (process `otherProgram`, not 0)
// posted: its window procedure runs with InMessageFromOtherProgram true. At
// most kMaxPostedPerOtherProgram of one program wait, and a message equal to
// one of its still waiting is not queued again: such posts are dropped (and
// counted) and answered TRUE all the same. The user's waiting input is
// retrieved before any other program's message.
constexpr size_t kMaxPostedPerOtherProgram = 256;
BOOL PostFromOtherProgram(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, DWORD otherProgram);
// Other programs' posts dropped so far, beyond the bound or already waiting.
size_t PostsDroppedFromOtherPrograms();

}  // namespace platform
