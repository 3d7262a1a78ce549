// The host's IPv4 sockets behind WinSock, in types of its own so that the Win32
// socket names and the host's never meet in one translation unit. Internal to
// platform/. Functions return 0 or the host error number (errno) unless noted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::host_socket {

// Address and port in network byte order.
struct Endpoint {
  uint32_t address = 0;
  uint16_t port = 0;
};

enum class Option { ReuseAddress, KeepAlive, NoDelay, ReceiveBuffer, SendBuffer, Error, AcceptsConnections };
enum class Shutdown { Receive, Send, Both };
enum class Readiness { Nothing, Data, EndOfStream, Failed };

// type and protocol take the values WinSock and the host share (stream, TCP).
// The descriptor is close-on-exec.
int Create(int type, int protocol, int* fd);
void Close(int fd);
int Bind(int fd, Endpoint local);
int Listen(int fd, int backlog);
int Accept(int fd, int* accepted, Endpoint* peer);
int Connect(int fd, Endpoint remote);
// Bytes moved, or -1 with *error set. send never raises SIGPIPE.
long Send(int fd, const char* data, long length, bool outOfBand, int* error);
long Receive(int fd, char* buffer, long length, bool peek, bool outOfBand, int* error);
int ShutdownSocket(int fd, Shutdown how);
int PendingBytes(int fd, int* count);
int SetNonBlocking(int fd, bool on);
int SetOption(int fd, Option option, int value);
// Buffer sizes read back as they were set (the host reports them doubled).
int GetOption(int fd, Option option, int* value);
int LocalEndpoint(int fd, Endpoint* local);
int PeerEndpoint(int fd, Endpoint* peer);
// What a readable connected socket holds, without consuming it; *error is set
// for Failed.
Readiness PeekReadiness(int fd, int* error);

struct HostAddresses {
  std::string name;
  std::vector<uint32_t> addresses;  // network byte order
};
// A host name or dotted address, IPv4 answers only.
enum class ResolveError { None, NotFound, TryAgain, Failure };
ResolveError Resolve(const char* name, HostAddresses* result);

}  // namespace platform::host_socket
