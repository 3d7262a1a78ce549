// Opening a server link's TCP connection: directly, through a SOCKS5, SOCKS4
// or HTTP CONNECT proxy, and optionally on through the relay, an HTTP CONNECT
// tunnel to a fixed relay host, as the route settings say (feed/login/proxy_settings.h).
// Both server clients open their links this way. The calls block; every
// handshake step (one message and its whole answer) is bounded in time.
#pragma once

#include "foundation/windows/esock.h"

enum : int {
  kLinkConnected = 0,
  kLinkNotConnected = 1,   // no error text
  kLinkNetworkFailure = 2,  // error text set
  kLinkRefused = 3,         // by the proxy or the relay; error text set
};

constexpr int kErrorTextSize = 256;
// A handshake step with no complete answer within this time fails.
constexpr DWORD kHandshakeStepTimeoutMs = 10000;

// Connects the created socket to host:port along the configured route. With
// the relay, the destination is the relay host whatever host and port say.
// A failed proxy handshake, a relay request that cannot be sent and a relay
// that refuses close the socket; after a failed direct connection or a relay
// answer that could not be read the socket is left for the caller to close.
// errorText holds kErrorTextSize bytes.
int OpenRoutedLink(ESock& sock, const char* host, int port, char* errorText, DWORD stepTimeoutMs);

// Connects to the configured proxy and asks it for host:port, by SOCKS5
// (kProxySocks5), SOCKS4 (kProxySocks4) or else HTTP CONNECT. Closes the
// socket on every failure.
int ConnectThroughProxy(ESock& sock, const char* host, int port, int proxyKind, char* errorText,
                        DWORD stepTimeoutMs);
