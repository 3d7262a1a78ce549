// The listening socket of each server part.
#pragma once

#include <cstdint>

namespace testserver {

// A non-blocking, close-on-exec TCP socket listening on 127.0.0.1:port (0 picks
// a free port); *boundPort is the port it got. -1 when any step fails.
int ListenOnLoopback(uint16_t port, int backlog, uint16_t* boundPort);

}  // namespace testserver
