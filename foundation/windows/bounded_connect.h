// Connecting and name look-up with a bound on the time the caller waits, so
// that a silent server or name service cannot hold the calling thread.
#pragma once

#include "platform/win/winapi.h"

// connect() of a socket; a connect still pending after timeoutMs is aborted
// and fails with WSAETIMEDOUT. 0, or SOCKET_ERROR with the WinSock error set.
// A non-blocking socket returns at once, as connect() does.
int ConnectWithin(SOCKET s, const sockaddr* address, int length, DWORD timeoutMs);

// One gethostbyname of `name` on a helper thread, waited for at most
// timeoutMs: TRUE and the first IPv4 address (network byte order) when it
// answered in time. A look-up that overruns goes on in the background and its
// answer is dropped.
BOOL LookUpHostWithin(const char* name, DWORD timeoutMs, ULONG* address);
