// A plain blocking TCP connection to a port on 127.0.0.1.
#pragma once

#include <cstdint>

namespace testserver {

// The connected close-on-exec socket, or -1 when the connection fails.
int ConnectLoopback(uint16_t port);

}  // namespace testserver
