// Sockets on 127.0.0.1 for tests: addresses, a listener on a port the system
// picks, and a connected pair. WinSock must be started.
#pragma once

#include "platform/win/winapi.h"

namespace platform::testing {

sockaddr_in Loopback(USHORT port);
sockaddr* AsAddress(sockaddr_in* address);

// A socket listening on 127.0.0.1; *port is the port the system chose.
SOCKET ListenOnLoopback(USHORT* port);
// A connected pair made with blocking calls: the client and the accepted
// server side. A failing step fails the test.
void ConnectedPair(SOCKET* client, SOCKET* server);

}  // namespace platform::testing
