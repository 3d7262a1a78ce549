// How this program's windows answer other programs. Internal to platform/.
#pragma once

#include "platform/win/types.h"

namespace platform::desktop {

// Accepts connections on the listening socket, each served by a thread of
// its own; what touches windows runs on the GUI thread.
void StartServer(int listenFd);

// A message another program may send or post with plain values.
bool AcceptsForeignMessage(UINT msg);

// True on the GUI thread while it replays another program's input: that
// input is never routed on to a third program.
bool ApplyingForeignInput();

}  // namespace platform::desktop
