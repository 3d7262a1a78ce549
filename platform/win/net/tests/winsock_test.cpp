/*
 * Checks the synchronous WinSock calls: startup counting, version negotiation, address parsing,
 * name lookup, data exchange over loopback, error codes and options. Tests that need WinSock
 * running use a fixture that pairs one WSAStartup with one WSACleanup, while the startup tests do
 * their own counting from 0. A failure is usually checked in two steps, the return value and then
 * WSAGetLastError, with no call in between that could overwrite the error.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/testing/process/loopback.h"
#include "platform/win/winapi.h"

namespace {

using platform::testing::AsAddress;
using platform::testing::ConnectedPair;
using platform::testing::ListenOnLoopback;
using platform::testing::Loopback;

// Brings the startup count back to 0 after each test, which the startup tests rely on when they
// expect calls to fail.
class WinSock : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
  }
  void TearDown() override { EXPECT_EQ(WSACleanup(), 0); }
};

TEST(WinSockStartup, CallsFailBeforeStartupAndAfterCleanup) {
  EXPECT_EQ(socket(AF_INET, SOCK_STREAM, 0), INVALID_SOCKET);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
  // Even a dotted address, which needs no lookup, is refused before startup.
  EXPECT_EQ(gethostbyname("127.0.0.1"), nullptr);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
  EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);

  WSADATA data;
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  // Left open on purpose, for the last cleanup to close.
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_NE(s, INVALID_SOCKET);
  ASSERT_EQ(WSACleanup(), 0);
  // The last cleanup closes what was left open.
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  // WinSock is started again so that the failure shows the socket is gone; without that, the call
  // would end in WSANOTINITIALISED. The value still names no socket, as nothing has been opened
  // since.
  EXPECT_EQ(closesocket(s), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  EXPECT_EQ(WSACleanup(), 0);
}

// The major version is the low byte. Up to 2.2 the request is granted as it is, 3.0 is lowered to
// 2.2, and 0.9 is refused; the highest version reported is 2.2 in each granted case.
TEST(WinSockStartup, NegotiatesVersion) {
  struct Case {
    WORD requested;
    int result;
    WORD granted;
  } cases[] = {
      {MAKEWORD(1, 1), 0, MAKEWORD(1, 1)},
      {MAKEWORD(2, 2), 0, MAKEWORD(2, 2)},
      {MAKEWORD(3, 0), 0, MAKEWORD(2, 2)},
      {MAKEWORD(0, 9), WSAVERNOTSUPPORTED, 0},
  };
  for (const Case& c : cases) {
    WSADATA data{};
    EXPECT_EQ(WSAStartup(c.requested, &data), c.result) << std::hex << c.requested;
    // A refused startup does not count, so it must not be paired with a cleanup.
    if (c.result != 0) continue;
    EXPECT_EQ(data.wVersion, c.granted);
    EXPECT_EQ(data.wHighVersion, MAKEWORD(2, 2));
    WSACleanup();
  }
}

// With fewer than four parts the last one fills the remaining bytes: "1.2.3" puts 3 into the low
// 16 bits, and "1.65535" gives 0x0100FFFF. A leading 0x means hexadecimal and a leading 0 octal,
// so "08" is refused. Text after a space is ignored, but text joined to the number is not.
TEST(WinSockNames, ParsesDottedAddresses) {
  struct Case {
    const char* text;
    ULONG hostOrder;  // INADDR_NONE for a refusal
  } cases[] = {
      {"127.0.0.1", 0x7F000001}, {"10.1.2.3", 0x0A010203},       {"1.2.3", 0x01020003},
      {"1.65535", 0x0100FFFF},   {"0x7f.0.0.01", 0x7F000001},    {"4294967294", 0xFFFFFFFE},
      {"1.2.3.4 junk", 0x01020304}, {"", INADDR_NONE},           {"1.2.3.256", INADDR_NONE},
      {"1.2.3.4.5", INADDR_NONE},   {"1.2.3.", INADDR_NONE},     {"08.1.1.1", INADDR_NONE},
      {"a.b.c.d", INADDR_NONE},     {"1.2.3.4x", INADDR_NONE},   {"256.1", INADDR_NONE},
      {"0x", INADDR_NONE},
  };
  for (const Case& c : cases) {
    ULONG expected = c.hostOrder == INADDR_NONE ? INADDR_NONE : htonl(c.hostOrder);
    EXPECT_EQ(inet_addr(c.text), expected) << c.text;
  }
  in_addr address;
  address.S_un.S_addr = inet_addr("192.168.0.254");
  EXPECT_STREQ(inet_ntoa(address), "192.168.0.254");
  // The swap shows the little-endian order of the machine.
  EXPECT_EQ(htons(0x1234), 0x3412);
  EXPECT_EQ(ntohl(htonl(0x01020304)), 0x01020304u);
}

TEST_F(WinSock, ResolvesLoopbackNames) {
  for (const char* name : {"127.0.0.1", "localhost"}) {
    hostent* host = gethostbyname(name);
    ASSERT_NE(host, nullptr) << name;
    EXPECT_EQ(host->h_addrtype, AF_INET);
    EXPECT_EQ(host->h_length, 4);
    ULONG first;
    // h_addr points at raw bytes in network order; copying them makes no assumption about
    // alignment.
    std::memcpy(&first, host->h_addr, sizeof first);
    EXPECT_EQ(first, htonl(INADDR_LOOPBACK)) << name;
  }
}

TEST_F(WinSock, ExchangesDataOverLoopback) {
  SOCKET client, server;
  ConnectedPair(&client, &server);

  sockaddr_in peer{};
  int length = sizeof peer;
  ASSERT_EQ(getpeername(server, AsAddress(&peer), &length), 0);
  EXPECT_EQ(peer.sin_addr.S_un.S_addr, htonl(INADDR_LOOPBACK));

  // Bytes above 0x7F and the terminating zero, 11 bytes in all, must arrive unchanged.
  const char message[] = "\xC4\xE3\xBA\xC3 hello";
  ASSERT_EQ(send(client, message, sizeof message, 0), static_cast<int>(sizeof message));
  char buffer[64] = {};
  int got = 0;
  // TCP keeps no message boundaries, so one recv may return only part of what was sent.
  while (got < static_cast<int>(sizeof message)) {
    int n = recv(server, buffer + got, sizeof buffer - got, 0);
    ASSERT_GT(n, 0);
    got += n;
  }
  EXPECT_EQ(std::memcmp(buffer, message, sizeof message), 0);

  // FIONREAD counts what is waiting; shutdown reads as the end of the stream.
  ASSERT_EQ(send(server, "abc", 3, 0), 3);
  ASSERT_EQ(shutdown(server, SD_SEND), 0);
  ULONG pending = 0;
  // The bytes may not have arrived yet, so the count is polled, with a limit that keeps a failure
  // from hanging.
  for (int i = 0; i < 1000 && pending < 3; ++i) ASSERT_EQ(ioctlsocket(client, FIONREAD, &pending), 0);
  EXPECT_EQ(pending, 3u);
  EXPECT_EQ(recv(client, buffer, sizeof buffer, 0), 3);
  // The 3 bytes sent before the shutdown come first; only then does 0 mark the end of the stream.
  EXPECT_EQ(recv(client, buffer, sizeof buffer, 0), 0);
  EXPECT_EQ(send(server, "x", 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAESHUTDOWN);
  closesocket(client);
  closesocket(server);
}

TEST_F(WinSock, ReportsErrorsWithWinSockCodes) {
  USHORT port;
  SOCKET listener = ListenOnLoopback(&port);
  closesocket(listener);
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(port);
  EXPECT_EQ(connect(s, AsAddress(&address), sizeof address), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);

  char byte;
  // The refused connect leaves the socket unconnected but open, so the calls below can go on using
  // it.
  EXPECT_EQ(send(s, "x", 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTCONN);
  // One byte short of a sockaddr_in is enough to be refused, before the host is asked.
  EXPECT_EQ(connect(s, AsAddress(&address), sizeof address - 1), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
  address.sin_family = 23;
  EXPECT_EQ(bind(s, AsAddress(&address), sizeof address), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEAFNOSUPPORT);
  // The null argument is found before the unknown command, hence WSAEFAULT.
  EXPECT_EQ(ioctlsocket(s, 0x1234, nullptr), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
  EXPECT_EQ(socket(AF_INET, 2, 0), INVALID_SOCKET);
  EXPECT_EQ(WSAGetLastError(), WSAESOCKTNOSUPPORT);

  EXPECT_EQ(closesocket(s), 0);
  EXPECT_EQ(closesocket(s), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  EXPECT_EQ(recv(s, &byte, 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}

TEST_F(WinSock, NonBlockingReceiveWouldBlock) {
  SOCKET client, server;
  ConnectedPair(&client, &server);
  ULONG on = 1;
  ASSERT_EQ(ioctlsocket(server, FIONBIO, &on), 0);
  char byte;
  EXPECT_EQ(recv(server, &byte, 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  closesocket(client);
  closesocket(server);
}

TEST_F(WinSock, NonBlockingConnectCompletesUnobserved) {
  USHORT port;
  SOCKET listener = ListenOnLoopback(&port);
  SOCKET client = socket(AF_INET, SOCK_STREAM, 0);
  ULONG on = 1;
  ASSERT_EQ(ioctlsocket(client, FIONBIO, &on), 0);
  sockaddr_in address = Loopback(port);
  // On loopback the connect may finish at once or still be under way; both are accepted.
  int result = connect(client, AsAddress(&address), sizeof address);
  if (result == SOCKET_ERROR) EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  // This blocking accept returns once the connection exists, so the client is connected although
  // no call on it has noticed.
  SOCKET server = accept(listener, nullptr, nullptr);
  ASSERT_NE(server, INVALID_SOCKET);
  // The second connect first learns how the earlier one ended and then refuses with WSAEISCONN.
  // The send below proves that the socket is usable.
  EXPECT_EQ(connect(client, AsAddress(&address), sizeof address), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEISCONN);
  EXPECT_EQ(send(client, "x", 1, 0), 1);
  closesocket(server);
  closesocket(client);
  closesocket(listener);
}

TEST_F(WinSock, SendingToAClosedPeerFailsWithoutKillingTheProcess) {
  SOCKET client, server;
  ConnectedPair(&client, &server);
  closesocket(server);
  char block[4096] = {};
  int result = 0;
  // The first sends may succeed, because the host learns of the closed peer only when the reset
  // comes back. The loop goes on until one fails.
  for (int i = 0; i < 1000 && result != SOCKET_ERROR; ++i) result = send(client, block, sizeof block, 0);
  EXPECT_EQ(result, SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
  closesocket(client);
}

TEST_F(WinSock, SetsAndReadsOptions) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  struct Case {
    int level;
    int option;
    int value;
  } cases[] = {
      {SOL_SOCKET, SO_REUSEADDR, 1}, {SOL_SOCKET, SO_REUSEADDR, 0}, {IPPROTO_TCP, TCP_NODELAY, 1},
      {SOL_SOCKET, SO_KEEPALIVE, 1}, {SOL_SOCKET, SO_RCVBUF, 65536}, {SOL_SOCKET, SO_SNDBUF, 32768},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(setsockopt(s, c.level, c.option, reinterpret_cast<const char*>(&c.value), sizeof c.value), 0)
        << c.option;
    int read = -1;
    int length = sizeof read;
    ASSERT_EQ(getsockopt(s, c.level, c.option, reinterpret_cast<char*>(&read), &length), 0);
    // Buffer sizes must read back as set, not as the doubled figure the host keeps.
    EXPECT_EQ(read, c.value) << c.option;
    EXPECT_EQ(length, static_cast<int>(sizeof read));
  }
  // A BOOL option may come as a single byte.
  char on = 1;
  EXPECT_EQ(setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, 1), 0);

  int value = 1;
  // Two bytes cannot hold the int result, so the call is refused.
  int shortLength = 2;
  EXPECT_EQ(getsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char*>(&value), &shortLength), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
  EXPECT_EQ(setsockopt(s, SOL_SOCKET, 0x7777, reinterpret_cast<const char*>(&value), sizeof value), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOPROTOOPT);
  int length = sizeof value;
  EXPECT_EQ(getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&value), &length), 0);
  EXPECT_EQ(value, 0);
  closesocket(s);
}

}  // namespace
