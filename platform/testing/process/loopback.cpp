/*
 * Builds IPv4 loopback addresses and uses them to open a listener and, through a temporary
 * listener, a pair of connected sockets.
 */
#include "platform/testing/process/loopback.h"

#include <gtest/gtest.h>

namespace platform::testing {

// Takes the port in host byte order; 0 leaves the choice to the system when the address is bound.
sockaddr_in Loopback(USHORT port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.S_un.S_addr = htonl(INADDR_LOOPBACK);
  return address;
}

sockaddr* AsAddress(sockaddr_in* address) { return reinterpret_cast<sockaddr*>(address); }

SOCKET ListenOnLoopback(USHORT* port) {
  SOCKET listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(0);
  EXPECT_EQ(bind(listener, AsAddress(&address), sizeof address), 0);
  EXPECT_EQ(listen(listener, SOMAXCONN), 0);
  int length = sizeof address;
  // The address was bound with port 0, so the port really assigned has to be asked for.
  EXPECT_EQ(getsockname(listener, AsAddress(&address), &length), 0);
  *port = ntohs(address.sin_port);
  return listener;
}

void ConnectedPair(SOCKET* client, SOCKET* server) {
  USHORT port;
  SOCKET listener = ListenOnLoopback(&port);
  *client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = Loopback(port);
  // One thread can do both sides: the system completes the connection into the listener's queue
  // before accept is called.
  ASSERT_EQ(connect(*client, AsAddress(&address), sizeof address), 0);
  *server = accept(listener, nullptr, nullptr);
  ASSERT_NE(*server, INVALID_SOCKET);
  // The accepted socket does not depend on the listener.
  closesocket(listener);
}

}  // namespace platform::testing
