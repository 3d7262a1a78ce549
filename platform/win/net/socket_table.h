// WinSock's process-wide state: the startup count and the table from SOCKET
// values to host descriptors. Internal to platform/.
#pragma once

#include <memory>
#include <vector>

#include "platform/win/net/winsock.h"

namespace platform {

enum class SocketState { Idle, Connecting, Connected, Listening };

// The WSAAsyncSelect state of one socket, kept behind this interface so that
// synchronous WinSock does not depend on the window system. GUI thread only.
class SocketNotifier {
 public:
  virtual ~SocketNotifier() = default;
  // A call that re-enables `event` (FD_READ, FD_WRITE, FD_ACCEPT, FD_OOB) was made.
  virtual void Reenable(long event) = 0;
  // The socket's state changed (a non-blocking connect started, a listen began).
  virtual void StateChanged() = 0;
  // The selection of a socket accepted from this listening socket.
  virtual std::unique_ptr<SocketNotifier> InheritFor(SOCKET accepted, struct SocketRecord* record) const = 0;
};

struct SocketRecord {
  int fd = -1;
  bool nonBlocking = false;
  bool sendShutDown = false;
  bool closeReported = false;
  SocketState state = SocketState::Idle;
  // A failure the connection already met (a reset seen while waiting for
  // events); recv and send report it from then on.
  int connectionError = 0;
  std::unique_ptr<SocketNotifier> notifier;
};

// WSAStartup/WSACleanup count; every other WinSock call fails with
// WSANOTINITIALISED while it is 0.
bool WinSockStarted();
void AddWinSockStart();
// Returns the records of every open socket when the count drops to 0.
bool RemoveWinSockStart(std::vector<std::shared_ptr<SocketRecord>>* orphaned);

// Socket values are small multiples of 4, not reused until the values wrap.
SOCKET AddSocket(std::shared_ptr<SocketRecord> record);
std::shared_ptr<SocketRecord> FindSocket(SOCKET s);
std::shared_ptr<SocketRecord> RemoveSocket(SOCKET s);

// The WSAE code for a host error number (errno).
int WsaErrorFromHost(int hostError);

}  // namespace platform
