// Synchronous WinSock calls over the host socket layer.
#include <cstring>

#include "platform/win/net/host_socket.h"
#include "platform/win/net/socket_table.h"

namespace hs = platform::host_socket;
using platform::SocketRecord;
using platform::SocketState;

namespace {

// Granted in place of a higher request, and reported to the caller as the highest version in
// either case.
constexpr WORD kHighestVersion = MAKEWORD(2, 2);
// This limit and the next are only reported in WSADATA; nothing here enforces them.
constexpr USHORT kMaxSockets = 32767;
constexpr USHORT kMaxDatagram = 65467;

// Returns SOCKET_ERROR so that a caller can fail in one statement. Functions that return a SOCKET
// set the error themselves and return INVALID_SOCKET.
int Fail(int error) {
  WSASetLastError(error);
  return SOCKET_ERROR;
}

int FailHost(int hostError) { return Fail(platform::WsaErrorFromHost(hostError)); }

// The record of `s`; null with the WinSock error set when WinSock is not
// started or `s` is not an open socket.
std::shared_ptr<SocketRecord> Lookup(SOCKET s) {
  // Checked before the table, so that a socket closed by the last cleanup gives WSANOTINITIALISED
  // and not WSAENOTSOCK. The shared pointer returned keeps the record alive for the whole call,
  // even if the socket is removed meanwhile.
  if (!platform::WinSockStarted()) {
    WSASetLastError(WSANOTINITIALISED);
    return nullptr;
  }
  std::shared_ptr<SocketRecord> record = platform::FindSocket(s);
  if (!record) WSASetLastError(WSAENOTSOCK);
  return record;
}

// Does nothing for a socket without a selection, so the calls below need not ask whether there is
// one.
void Reenable(SocketRecord& record, long event) {
  if (record.notifier) record.notifier->Reenable(event);
}

void SetState(SocketRecord& record, SocketState state) {
  // Stored before the notifier is told, so that it finds the new state.
  record.state = state;
  if (record.notifier) record.notifier->StateChanged();
}

// A non-blocking connect made without a selection ends unobserved; the next
// call on the socket learns how it ended.
void RefreshConnecting(SocketRecord& record) {
  // A selected socket is left alone: its outcome is reported through FD_CONNECT.
  if (record.state != SocketState::Connecting || record.notifier) return;
  hs::Endpoint peer;
  // The host knows a peer only once the connection stands, so success here proves the connect has
  // finished.
  if (hs::PeerEndpoint(record.fd, &peer) == 0) {
    record.state = SocketState::Connected;
    return;
  }
  int error = 0;
  // A pending error means the connect failed, and Idle lets the caller try again. With neither a
  // peer nor an error it is still under way and the state stays Connecting.
  if (hs::GetOption(record.fd, hs::Option::Error, &error) == 0 && error != 0) record.state = SocketState::Idle;
}

// 0 or the WinSock error of a bad address argument.
int ToEndpoint(const sockaddr* name, int length, hs::Endpoint* endpoint) {
  // A longer length is accepted; only the first sizeof(sockaddr_in) bytes are read.
  if (!name || length < static_cast<int>(sizeof(sockaddr_in))) return WSAEFAULT;
  sockaddr_in address;
  std::memcpy(&address, name, sizeof address);
  if (address.sin_family != AF_INET) return WSAEAFNOSUPPORT;
  // Address and port are in network byte order on both sides, so neither is swapped.
  endpoint->address = address.sin_addr.S_un.S_addr;
  endpoint->port = address.sin_port;
  return 0;
}

// Unlike ToEndpoint, which hands back an error code for the caller to set, this sets the error
// itself and returns 0 or SOCKET_ERROR. On success the length becomes the size actually written.
int FromEndpoint(hs::Endpoint endpoint, sockaddr* name, int* length) {
  if (!name || !length || *length < static_cast<int>(sizeof(sockaddr_in))) return Fail(WSAEFAULT);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = endpoint.port;
  address.sin_addr.S_un.S_addr = endpoint.address;
  std::memcpy(name, &address, sizeof address);
  *length = sizeof address;
  return 0;
}

void CloseRecord(SocketRecord& record) {
  // The notifier goes first, while the descriptor is still open, so it never outlives the
  // descriptor it belongs to.
  record.notifier.reset();
  hs::Close(record.fd);
}

// The host option of a WinSock (level, option) pair.
bool FindOption(int level, int option, hs::Option* found) {
  struct Entry {
    int level;
    int option;
    hs::Option host;
  };
  static constexpr Entry kOptions[] = {
      {SOL_SOCKET, SO_REUSEADDR, hs::Option::ReuseAddress}, {SOL_SOCKET, SO_KEEPALIVE, hs::Option::KeepAlive},
      {SOL_SOCKET, SO_RCVBUF, hs::Option::ReceiveBuffer},   {SOL_SOCKET, SO_SNDBUF, hs::Option::SendBuffer},
      {SOL_SOCKET, SO_ERROR, hs::Option::Error},            {IPPROTO_TCP, TCP_NODELAY, hs::Option::NoDelay},
  };
  for (const Entry& entry : kOptions) {
    // Both numbers must match, since an option number has a meaning only within its level.
    if (entry.level == level && entry.option == option) {
      *found = entry.host;
      return true;
    }
  }
  return false;
}

}  // namespace

// WinSock and Win32 share one last-error value, so any later call that sets the Win32 error
// replaces the WinSock one.
int WSAGetLastError() { return static_cast<int>(GetLastError()); }
void WSASetLastError(int error) { SetLastError(static_cast<DWORD>(error)); }

// Errors are returned directly and not left for WSAGetLastError. The major version is the low
// byte: 1.1 is granted as asked, 3.0 becomes 2.2, and 0.9 is refused.
int WSAStartup(WORD versionRequested, LPWSADATA data) {
  if (LOBYTE(versionRequested) < 1) return WSAVERNOTSUPPORTED;
  if (!data) return WSAEFAULT;
  // The minor version counts only when the major is 2: 2.3 is above the highest, while 1.9 is not
  // and is granted as 1.9.
  bool aboveHighest = LOBYTE(versionRequested) > 2 ||
                      (LOBYTE(versionRequested) == 2 && HIBYTE(versionRequested) > 2);
  *data = WSADATA{};
  data->wVersion = aboveHighest ? kHighestVersion : versionRequested;
  data->wHighVersion = kHighestVersion;
  std::strcpy(data->szDescription, "WinSock 2.0");
  std::strcpy(data->szSystemStatus, "Running");
  data->iMaxSockets = kMaxSockets;
  data->iMaxUdpDg = kMaxDatagram;
  // Counted last, so a refused call needs no matching WSACleanup.
  platform::AddWinSockStart();
  return 0;
}

int WSACleanup() {
  // Filled only when the count drops to 0. The sockets are closed below, after the lock that
  // guards the count has been released.
  std::vector<std::shared_ptr<SocketRecord>> orphaned;
  if (!platform::RemoveWinSockStart(&orphaned)) return Fail(WSANOTINITIALISED);
  for (auto& record : orphaned) CloseRecord(*record);
  return 0;
}

SOCKET socket(int af, int type, int protocol) {
  if (!platform::WinSockStarted()) {
    WSASetLastError(WSANOTINITIALISED);
    return INVALID_SOCKET;
  }
  if (af != AF_INET) {
    WSASetLastError(WSAEAFNOSUPPORT);
    return INVALID_SOCKET;
  }
  if (type != SOCK_STREAM) {
    WSASetLastError(WSAESOCKTNOSUPPORT);
    return INVALID_SOCKET;
  }
  // 0 leaves the choice to the host, which for a stream socket means TCP.
  if (protocol != 0 && protocol != IPPROTO_TCP) {
    WSASetLastError(WSAEPROTONOSUPPORT);
    return INVALID_SOCKET;
  }
  auto record = std::make_shared<SocketRecord>();
  if (int error = hs::Create(type, protocol, &record->fd)) {
    FailHost(error);
    return INVALID_SOCKET;
  }
  // Copied before the record is moved away. The record does not close its descriptor when
  // destroyed, so a full table would otherwise leak it.
  int fd = record->fd;
  SOCKET s = platform::AddSocket(std::move(record));
  if (s == INVALID_SOCKET) {
    hs::Close(fd);
    WSASetLastError(WSAEMFILE);
  }
  return s;
}

// Lookup tells the two errors apart, but the removal decides: if another call takes the socket
// between the two steps, the record is null here and the descriptor is not closed twice.
int closesocket(SOCKET s) {
  if (!Lookup(s)) return SOCKET_ERROR;
  std::shared_ptr<SocketRecord> record = platform::RemoveSocket(s);
  if (!record) return Fail(WSAENOTSOCK);
  CloseRecord(*record);
  return 0;
}

int bind(SOCKET s, const sockaddr* name, int nameLength) {
  auto record = Lookup(s);
  if (!record) return SOCKET_ERROR;
  hs::Endpoint local;
  if (int error = ToEndpoint(name, nameLength, &local)) return Fail(error);
  if (int error = hs::Bind(record->fd, local)) return FailHost(error);
  return 0;
}

int listen(SOCKET s, int backlog) {
  auto record = Lookup(s);
  if (!record) return SOCKET_ERROR;
  // Listening again on a listening socket passes and goes to the host, for example with another
  // backlog.
  if (record->state == SocketState::Connected || record->state == SocketState::Connecting) return Fail(WSAEISCONN);
  if (int error = hs::Listen(record->fd, backlog)) return FailHost(error);
  SetState(*record, SocketState::Listening);
  return 0;
}

SOCKET accept(SOCKET s, sockaddr* address, int* addressLength) {
  auto listening = Lookup(s);
  if (!listening) return INVALID_SOCKET;
  // Checked before the host accepts, so that a bad buffer does not use up a waiting connection.
  if (address && (!addressLength || *addressLength < static_cast<int>(sizeof(sockaddr_in)))) {
    WSASetLastError(WSAEFAULT);
    return INVALID_SOCKET;
  }
  if (listening->state != SocketState::Listening) {
    WSASetLastError(WSAEINVAL);
    return INVALID_SOCKET;
  }
  auto record = std::make_shared<SocketRecord>();
  hs::Endpoint peer;
  int error = hs::Accept(listening->fd, &record->fd, &peer);
  // Done after a failure too. Without it, a failed accept would leave FD_ACCEPT disabled and later
  // connections unreported.
  Reenable(*listening, FD_ACCEPT);
  if (error) {
    FailHost(error);
    return INVALID_SOCKET;
  }
  record->state = SocketState::Connected;
  // The new socket takes over the listener's mode, both on the host descriptor and in the record
  // that later calls consult.
  if (listening->nonBlocking) {
    hs::SetNonBlocking(record->fd, true);
    record->nonBlocking = true;
  }
  int fd = record->fd;
  // The move gives the record to the table, but the notifier needs the new socket value and so can
  // be attached only afterwards, through this pointer.
  SocketRecord* raw = record.get();
  SOCKET accepted = platform::AddSocket(std::move(record));
  if (accepted == INVALID_SOCKET) {
    hs::Close(fd);
    WSASetLastError(WSAEMFILE);
    return INVALID_SOCKET;
  }
  if (listening->notifier) raw->notifier = listening->notifier->InheritFor(accepted, raw);
  // Cannot fail, as the buffer was checked above.
  if (address) FromEndpoint(peer, address, addressLength);
  return accepted;
}

int connect(SOCKET s, const sockaddr* name, int nameLength) {
  auto record = Lookup(s);
  if (!record) return SOCKET_ERROR;
  // Settles an earlier non-blocking connect first, so that the state checks below see its outcome:
  // WSAEISCONN if it succeeded, WSAEALREADY while it is under way, and a fresh attempt if it
  // failed.
  RefreshConnecting(*record);
  hs::Endpoint remote;
  if (int error = ToEndpoint(name, nameLength, &remote)) return Fail(error);
  if (record->state == SocketState::Connected) return Fail(WSAEISCONN);
  if (record->state == SocketState::Connecting) return Fail(WSAEALREADY);
  if (record->state == SocketState::Listening) return Fail(WSAEINVAL);
  int error = hs::Connect(record->fd, remote);
  if (error == 0 && !record->notifier) {
    SetState(*record, SocketState::Connected);
    return 0;
  }
  // A selected socket always learns the outcome from FD_CONNECT, even when the
  // host finished the connect at once.
  if (error == 0 || (record->nonBlocking && platform::WsaErrorFromHost(error) == WSAEWOULDBLOCK)) {
    SetState(*record, SocketState::Connecting);
    return Fail(WSAEWOULDBLOCK);
  }
  // Any other failure leaves the state Idle, so the caller may connect again on the same socket.
  return FailHost(error);
}

int send(SOCKET s, const char* buffer, int length, int flags) {
  auto record = Lookup(s);
  if (!record) return SOCKET_ERROR;
  RefreshConnecting(*record);
  // A null buffer is allowed when the length is 0.
  if (length < 0 || (!buffer && length > 0)) return Fail(WSAEFAULT);
  // The order decides which error wins: a reset already met comes before the socket's own
  // shutdown, and both come before the missing connection.
  if (record->connectionError) return Fail(record->connectionError);
  if (record->sendShutDown) return Fail(WSAESHUTDOWN);
  if (record->state != SocketState::Connected) return Fail(WSAENOTCONN);
  int error = 0;
  // The host may take fewer bytes than asked; the caller gets that count and must send the rest.
  long sent = hs::Send(record->fd, buffer, length, (flags & MSG_OOB) != 0, &error);
  if (sent >= 0) return static_cast<int>(sent);
  int wsa = platform::WsaErrorFromHost(error);
  // Only a refused send re-enables FD_WRITE. After a successful one the caller is expected to go
  // on sending until it is refused.
  if (wsa == WSAEWOULDBLOCK) Reenable(*record, FD_WRITE);
  // Kept in the record, so that later send and recv calls report the reset without asking the
  // host.
  if (wsa == WSAECONNRESET) record->connectionError = wsa;
  return Fail(wsa);
}

int recv(SOCKET s, char* buffer, int length, int flags) {
  auto record = Lookup(s);
  if (!record) return SOCKET_ERROR;
  RefreshConnecting(*record);
  if (length < 0 || (!buffer && length > 0)) return Fail(WSAEFAULT);
  if (record->connectionError) return Fail(record->connectionError);
  if (record->state != SocketState::Connected) return Fail(WSAENOTCONN);
  bool outOfBand = (flags & MSG_OOB) != 0;
  int error = 0;
  long received = hs::Receive(record->fd, buffer, length, (flags & MSG_PEEK) != 0, outOfBand, &error);
  int wsa = received < 0 ? platform::WsaErrorFromHost(error) : 0;
  // Any completed read re-enables the event, even one that only peeked or left data behind, and so
  // does finding nothing to read. Urgent data has its own event, so reading it does not re-enable
  // FD_READ.
  if (received >= 0 || wsa == WSAEWOULDBLOCK) Reenable(*record, outOfBand ? FD_OOB : FD_READ);
  if (received >= 0) return static_cast<int>(received);
  if (wsa == WSAECONNRESET) record->connectionError = wsa;
  return Fail(wsa);
}

int shutdown(SOCKET s, int how) {
  auto record = Lookup(s);
  if (!record) return SOCKET_ERROR;
  hs::Shutdown host;
  switch (how) {
    case SD_RECEIVE: host = hs::Shutdown::Receive; break;
    case SD_SEND: host = hs::Shutdown::Send; break;
    case SD_BOTH: host = hs::Shutdown::Both; break;
    default: return Fail(WSAEINVAL);
  }
  if (int error = hs::ShutdownSocket(record->fd, host)) return FailHost(error);
  // Set only once the host has agreed. From then on send fails with WSAESHUTDOWN, while recv goes
  // on working; SD_RECEIVE leaves sending as it was.
  if (how != SD_RECEIVE) record->sendShutDown = true;
  return 0;
}

int ioctlsocket(SOCKET s, long command, ULONG* argument) {
  auto record = Lookup(s);
  if (!record) return SOCKET_ERROR;
  // Comes before the command is looked at, so a null argument gives WSAEFAULT even with an unknown
  // command.
  if (!argument) return Fail(WSAEFAULT);
  if (command == FIONREAD) {
    int count = 0;
    if (int error = hs::PendingBytes(record->fd, &count)) return FailHost(error);
    *argument = static_cast<ULONG>(count);
    return 0;
  }
  if (command == FIONBIO) {
    bool on = *argument != 0;
    // A selected socket stays non-blocking until its selection is cancelled.
    if (!on && record->notifier) return Fail(WSAEINVAL);
    if (int error = hs::SetNonBlocking(record->fd, on)) return FailHost(error);
    // Recorded because connect uses it to tell a connect under way from a failed one, and accept
    // passes it on to new sockets.
    record->nonBlocking = on;
    return 0;
  }
  return Fail(WSAEINVAL);
}

int setsockopt(SOCKET s, int level, int option, const char* value, int length) {
  auto record = Lookup(s);
  if (!record) return SOCKET_ERROR;
  hs::Option host;
  // SO_ERROR is in the table for getsockopt only; it cannot be set.
  if (!FindOption(level, option, &host) || host == hs::Option::Error) return Fail(WSAENOPROTOOPT);
  bool sizeOption = host == hs::Option::ReceiveBuffer || host == hs::Option::SendBuffer;
  // A BOOL option may be given in fewer bytes than an int.
  if (!value || length < (sizeOption ? static_cast<int>(sizeof(int)) : 1)) return Fail(WSAEFAULT);
  int number = 0;
  // Copies at most 4 bytes over a zeroed int, so a single byte of 1 gives 1 on a little-endian
  // machine and the bytes not supplied stay 0.
  std::memcpy(&number, value, length < static_cast<int>(sizeof number) ? length : sizeof number);
  // Switches are reduced to 0 or 1, so a value of 256 turns the option on as 1; buffer sizes pass
  // through unchanged.
  if (int error = hs::SetOption(record->fd, host, sizeOption ? number : number != 0)) return FailHost(error);
  return 0;
}

int getsockopt(SOCKET s, int level, int option, char* value, int* length) {
  auto record = Lookup(s);
  if (!record) return SOCKET_ERROR;
  hs::Option host;
  if (!FindOption(level, option, &host)) return Fail(WSAENOPROTOOPT);
  // Results are written as a full int, for switches too, so a shorter buffer is refused for any
  // option.
  if (!value || !length || *length < static_cast<int>(sizeof(int))) return Fail(WSAEFAULT);
  int number = 0;
  if (int error = hs::GetOption(record->fd, host, &number)) return FailHost(error);
  // SO_ERROR is the one option whose value is itself a host error number; 0 still means no error.
  if (host == hs::Option::Error && number != 0) number = platform::WsaErrorFromHost(number);
  std::memcpy(value, &number, sizeof number);
  *length = sizeof number;
  return 0;
}

// The buffer is checked in FromEndpoint, after the host has answered, so a host error comes before
// WSAEFAULT.
int getsockname(SOCKET s, sockaddr* name, int* nameLength) {
  auto record = Lookup(s);
  if (!record) return SOCKET_ERROR;
  hs::Endpoint local;
  if (int error = hs::LocalEndpoint(record->fd, &local)) return FailHost(error);
  return FromEndpoint(local, name, nameLength);
}

int getpeername(SOCKET s, sockaddr* name, int* nameLength) {
  auto record = Lookup(s);
  if (!record) return SOCKET_ERROR;
  hs::Endpoint peer;
  // The host is asked rather than the recorded state, so a non-blocking connect that has finished
  // unnoticed already yields its peer.
  if (int error = hs::PeerEndpoint(record->fd, &peer)) return FailHost(error);
  return FromEndpoint(peer, name, nameLength);
}
