/*
 * Wraps the host's IPv4 socket calls so that callers get errors as values instead of reading
 * errno. Simple operations return 0 or an errno code; Send and Receive return a byte count and
 * pass the error through a pointer, while PeekReadiness and Resolve sort the outcome into an enum.
 * Error codes are the host's own, so translating them is left to the caller. No state is kept
 * here, and descriptors belong to whoever asked for them.
 */
#include "platform/win/net/host_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace platform::host_socket {
namespace {

// Address and port are copied without conversion, so an Endpoint must already be in network byte
// order: port 80 is held as the bytes 00 50.
sockaddr_in ToHost(Endpoint endpoint) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = endpoint.port;
  address.sin_addr.s_addr = endpoint.address;
  return address;
}

Endpoint FromHost(const sockaddr_in& address) { return {address.sin_addr.s_addr, address.sin_port}; }

// Wrap this directly around the system call, since any call in between could overwrite errno.
int Result(int returned) { return returned < 0 ? errno : 0; }

struct OptionName {
  int level;
  int name;
};

OptionName HostName(Option option) {
  switch (option) {
    case Option::ReuseAddress: return {SOL_SOCKET, SO_REUSEADDR};
    case Option::KeepAlive: return {SOL_SOCKET, SO_KEEPALIVE};
    case Option::NoDelay: return {IPPROTO_TCP, TCP_NODELAY};
    case Option::ReceiveBuffer: return {SOL_SOCKET, SO_RCVBUF};
    case Option::SendBuffer: return {SOL_SOCKET, SO_SNDBUF};
    case Option::Error: return {SOL_SOCKET, SO_ERROR};
    case Option::AcceptsConnections: return {SOL_SOCKET, SO_ACCEPTCONN};
  }
  // Reached only by a value outside the enumerators handled above.
  return {SOL_SOCKET, SO_ERROR};
}

}  // namespace

// The close-on-exec flag is set as part of creation, leaving no moment in which a newly started
// program could inherit the descriptor. Accept asks for it again because accepted sockets do not
// take it from the listener.
int Create(int type, int protocol, int* fd) {
  *fd = ::socket(AF_INET, type | SOCK_CLOEXEC, protocol);
  return *fd < 0 ? errno : 0;
}

void Close(int fd) { ::close(fd); }

int Bind(int fd, Endpoint local) {
  sockaddr_in address = ToHost(local);
  return Result(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address));
}

int Listen(int fd, int backlog) { return Result(::listen(fd, backlog)); }

int Accept(int fd, int* accepted, Endpoint* peer) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  *accepted = ::accept4(fd, reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC);
  // On failure the peer is left unwritten.
  if (*accepted < 0) return errno;
  *peer = FromHost(address);
  return 0;
}

// On a non-blocking socket EINPROGRESS means the attempt has started, not failed. Its outcome is
// read later through Option::Error.
int Connect(int fd, Endpoint remote) {
  sockaddr_in address = ToHost(remote);
  return Result(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address));
}

// Returns the number of bytes taken, which may be less than length, or -1 with the error set. The
// error is not written on success.
long Send(int fd, const char* data, long length, bool outOfBand, int* error) {
  ssize_t sent;
  do {
    // Without MSG_NOSIGNAL, sending to a closed connection would raise SIGPIPE, which ends the
    // process by default; with it the call fails with EPIPE.
    sent = ::send(fd, data, static_cast<size_t>(length), MSG_NOSIGNAL | (outOfBand ? MSG_OOB : 0));
  } while (sent < 0 && errno == EINTR);
  // Both names for "would block" are folded into one, so callers need to test only EWOULDBLOCK.
  if (sent < 0) *error = errno == EAGAIN ? EWOULDBLOCK : errno;
  return static_cast<long>(sent);
}

// For a stream socket and a non-zero length, 0 means the peer has finished sending. With peek the
// bytes stay queued for the next call.
long Receive(int fd, char* buffer, long length, bool peek, bool outOfBand, int* error) {
  ssize_t received;
  do {
    received = ::recv(fd, buffer, static_cast<size_t>(length), (peek ? MSG_PEEK : 0) | (outOfBand ? MSG_OOB : 0));
  } while (received < 0 && errno == EINTR);
  if (received < 0) *error = errno == EAGAIN ? EWOULDBLOCK : errno;
  return static_cast<long>(received);
}

int ShutdownSocket(int fd, Shutdown how) {
  int host = how == Shutdown::Receive ? SHUT_RD : how == Shutdown::Send ? SHUT_WR : SHUT_RDWR;
  return Result(::shutdown(fd, host));
}

int PendingBytes(int fd, int* count) { return Result(::ioctl(fd, FIONREAD, count)); }

int SetNonBlocking(int fd, bool on) {
  // The current flags are read first so that only O_NONBLOCK changes.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return errno;
  return Result(::fcntl(fd, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK));
}

int SetOption(int fd, Option option, int value) {
  OptionName name = HostName(option);
  return Result(::setsockopt(fd, name.level, name.name, &value, sizeof value));
}

int GetOption(int fd, Option option, int* value) {
  OptionName name = HostName(option);
  socklen_t length = sizeof *value;
  if (::getsockopt(fd, name.level, name.name, value, &length) < 0) return errno;
  // Linux doubles a requested buffer size for its own bookkeeping and reports the doubled figure:
  // a request for 8192 reads back as 16384, and halving restores 8192.
  if (option == Option::ReceiveBuffer || option == Option::SendBuffer) *value /= 2;
  return 0;
}

int LocalEndpoint(int fd, Endpoint* local) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) < 0) return errno;
  *local = FromHost(address);
  return 0;
}

int PeerEndpoint(int fd, Endpoint* peer) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) < 0) return errno;
  *peer = FromHost(address);
  return 0;
}

// MSG_DONTWAIT keeps this from blocking even on a blocking socket, and MSG_PEEK leaves the byte
// for the real read. A pending socket error is used up by the call, so a caller that gets Failed
// must keep the code.
Readiness PeekReadiness(int fd, int* error) {
  char byte;
  ssize_t got;
  do {
    got = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  } while (got < 0 && errno == EINTR);
  if (got > 0) return Readiness::Data;
  if (got == 0) return Readiness::EndOfStream;
  if (errno == EAGAIN || errno == EWOULDBLOCK) return Readiness::Nothing;
  *error = errno;
  return Readiness::Failed;
}

ResolveError Resolve(const char* name, HostAddresses* result) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Naming one socket type stops getaddrinfo from repeating each address for every type.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* answers = nullptr;
  int code = ::getaddrinfo(name, nullptr, &hints, &answers);
  // On a failed lookup the result is left as it was and there is no list to free.
  if (code != 0) {
    switch (code) {
      case EAI_NONAME:
      case EAI_NODATA:
      case EAI_ADDRFAMILY: return ResolveError::NotFound;
      case EAI_AGAIN: return ResolveError::TryAgain;
      default: return ResolveError::Failure;
    }
  }
  // Only the first entry carries the canonical name; the queried name stands in if it is absent.
  result->name = answers->ai_canonname ? answers->ai_canonname : name;
  result->addresses.clear();
  for (addrinfo* a = answers; a; a = a->ai_next) {
    uint32_t address = reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
    bool seen = false;
    // Duplicates are dropped while the resolver's order is kept, so answers A, B, A become A, B.
    for (uint32_t known : result->addresses) seen = seen || known == address;
    if (!seen) result->addresses.push_back(address);
  }
  ::freeaddrinfo(answers);
  return result->addresses.empty() ? ResolveError::NotFound : ResolveError::None;
}

}  // namespace platform::host_socket
