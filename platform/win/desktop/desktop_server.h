// How this program's windows answer other programs. Internal to platform/.
#pragma once

#include "platform/win/types.h"

namespace platform::desktop {

// Accepts connections on the listening socket, each served by a thread of
// its own, at most 64 at a time and 16 per program (a connection beyond
// them, or one no thread can be made for, is refused and the rest served
// on); what touches windows runs on the GUI thread. A connection idle for a
// minute is closed. Accepting survives every error, running out of
// descriptors included.
void StartServer(int listenFd);

// The connections being served now.
int ConnectionsServed();

// A message another program may send or post with plain values.
bool AcceptsForeignMessage(UINT msg);

// True on the GUI thread while it replays another program's input: that
// input is never routed on to a third program.
bool ApplyingForeignInput();

}  // namespace platform::desktop
