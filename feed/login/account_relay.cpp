/*
 * Carries one line from the outside account library to the account server and brings back the
 * answer. RunRelayedAccountCall starts a thread that listens on loopback, waits until that thread
 * publishes a port or an error in the shared RELAYBUF, and then lets the callback connect to the
 * port. Once the line is in, it goes out over a fresh TNormalClnt link, and the reply is split at
 * its bars into a code and a text. The two threads pass port, error and received through atomic
 * accesses, and line is read only after received is set.
 */
#include "feed/login/account_relay.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "feed/link/normal_clnt.h"
#include "foundation/files/gbk_text.h"
#include "feed/link/socket_watch.h"

namespace {

constexpr DWORD kAcceptPollMs = 10;
constexpr DWORD kPortPollMs = 5;
// The relay thread ends on its own within its two time-outs; this is the
// margin for it to get there.
constexpr DWORD kRelayEndMarginMs = 2000;

// RELAYBUF holds plain fields, so both threads go through atomic_ref; the default ordering also
// makes whatever was written before a Store visible to the thread that Loads the new value.
DWORD Load(const DWORD& field) { return std::atomic_ref<const DWORD>(field).load(); }
void Store(DWORD& field, DWORD value) { std::atomic_ref<DWORD>(field).store(value); }

// The thread's own result stays 0; the failure travels in relay->error, which also ends the port
// wait in RunRelayedAccountCall.
DWORD Fail(RELAYBUF* relay, SOCKET listener, RelayError error) {
  if (listener != INVALID_SOCKET) closesocket(listener);
  Store(relay->error, error);
  return 0;
}

// Binds to 127.0.0.1 at the first free port from kRelayFirstPort; 0 when none.
int BindFirstFreePort(SOCKET s) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.S_un.S_addr = htonl(INADDR_LOOPBACK);
  for (int port = kRelayFirstPort; port <= kRelayLastPort; ++port) {
    address.sin_port = htons(static_cast<USHORT>(port));
    // A port already in use makes bind fail and the loop moves on: with 800 and 801 taken, 802 is
    // returned, in host byte order.
    if (bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return port;
  }
  return 0;
}

// One connection within kRelayAcceptTimeoutMs, made blocking; INVALID_SOCKET when none.
SOCKET AcceptWithin(SOCKET listener) {
  // A non-blocking accept returns at once, which lets the loop keep its own time limit.
  ULONG nonBlocking = 1;
  if (ioctlsocket(listener, FIONBIO, &nonBlocking) != 0) return INVALID_SOCKET;
  const DWORD start = GetTickCount();
  for (;;) {
    SOCKET accepted = accept(listener, nullptr, nullptr);
    if (accepted != INVALID_SOCKET) {
      // In Winsock an accepted socket takes over the listener's non-blocking mode, so it is
      // switched back here.
      ULONG blocking = 0;
      ioctlsocket(accepted, FIONBIO, &blocking);
      return accepted;
    }
    if (WSAGetLastError() != WSAEWOULDBLOCK || GetTickCount() - start >= kRelayAcceptTimeoutMs)
      return INVALID_SOCKET;
    Sleep(kAcceptPollMs);
  }
}

struct SharedRelay {
  RELAYBUF relay{};
  // One hold for RunRelayedAccountCall and one for the relay thread.
  std::atomic<int> holders{2};
};

void ReleaseRelay(SharedRelay* shared) {
  // fetch_sub returns the count before the subtraction, so 1 means this was the last holder.
  if (shared->holders.fetch_sub(1) == 1) delete shared;
}

DWORD WINAPI SharedRelayThread(LPVOID argument) {
  auto* shared = static_cast<SharedRelay*>(argument);
  // The buffer must not be touched after ReleaseRelay, which may have deleted it.
  const DWORD result = AccountRelayThread(&shared->relay);
  ReleaseRelay(shared);
  return result;
}

}  // namespace

int ReceiveLine(SOCKET s, char* buffer, int size, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  int got = 0;
  while (got < size - 1) {
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= timeoutMs) return -1;
    // The time limit covers the whole line: with 4000 of 15000 ms gone, the next wait gets 11000.
    // One byte stays free for the terminator.
    const int received = ReceiveWithin(s, buffer + got, size - 1 - got, timeoutMs - elapsed);
    if (received <= 0) return -1;
    got += received;
    if (buffer[got - 1] == '\n') {
      buffer[got] = 0;
      return got;
    }
  }
  return -1;
}


DWORD WINAPI AccountRelayThread(LPVOID relayBuffer) {
  auto* relay = static_cast<RELAYBUF*>(relayBuffer);
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return Fail(relay, INVALID_SOCKET, kRelayStartupFailed);
  SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener == INVALID_SOCKET) return Fail(relay, listener, kRelaySocketFailed);
  const int port = BindFirstFreePort(listener);
  if (port == 0) return Fail(relay, listener, kRelayNoPort);
  if (listen(listener, 5) != 0) return Fail(relay, listener, kRelayListenFailed);
  // Published only after listen succeeded, because the caller lets the library connect as soon as
  // it sees a port.
  Store(relay->port, static_cast<DWORD>(port));
  SOCKET accepted = AcceptWithin(listener);
  if (accepted == INVALID_SOCKET) return Fail(relay, listener, kRelayAcceptFailed);
  char line[kRelayLineSize];
  const int length = ReceiveLine(accepted, line, sizeof line, kRelayLineTimeoutMs);
  closesocket(accepted);
  if (length < 0) return Fail(relay, listener, kRelayLineFailed);
  closesocket(listener);
  std::memcpy(relay->line, line, length + 1);
  // Stored last, so that a reader who sees 1 also sees the complete line with its terminator.
  std::atomic_ref<BYTE>(relay->received).store(1);
  return 0;
}

// For "7 |ok" the destination gets "7" and the result points at "ok". Without a bar the result
// points at the terminator, so a further call yields an empty field.
const char* NextField(const char* text, char* destination, int size) {
  const std::string_view rest(text);
  const size_t bar = FindGbkByte(rest, '|');
  const std::string_view field = rest.substr(0, bar);
  if (size > 0) {
    size_t length = WholeCharactersLength(field, static_cast<size_t>(size - 1));
    while (length > 0 && field[length - 1] == ' ') --length;
    std::memcpy(destination, text, length);
    destination[length] = 0;
  }
  return bar == std::string_view::npos ? text + rest.size() : text + bar + 1;
}

int RunRelayedAccountCall(const std::function<void(int relayPort)>& callLibrary, const char* host, int port,
                          RelayReply* reply) {
  reply->code = 0;
  reply->text[0] = 0;
  // The buffer belongs to whichever of this call and the thread lets go last:
  // should the thread outlast the bounded wait below, it still writes into
  // live memory.
  auto* shared = new SharedRelay;
  HANDLE thread = CreateThread(nullptr, 0, SharedRelayThread, shared, 0, nullptr);
  // No thread means no second holder, so the buffer is deleted directly rather than released.
  if (!thread) {
    delete shared;
    return kRelayStartupFailed;
  }
  struct Release {
    SharedRelay* shared;
    ~Release() { ReleaseRelay(shared); }
  } release{shared};
  RELAYBUF& relay = shared->relay;
  while (Load(relay.port) == 0 && Load(relay.error) == 0) {
    // Also ends the loop when the thread is gone, so a thread that ended cannot leave the caller
    // polling.
    if (WaitForSingleObject(thread, kPortPollMs) == WAIT_OBJECT_0) break;
  }
  if (Load(relay.port) != 0 && Load(relay.error) == 0) callLibrary(static_cast<int>(Load(relay.port)));
  // At most 15000 + 15000 + 2000 = 32000 ms.
  WaitForSingleObject(thread, kRelayAcceptTimeoutMs + kRelayLineTimeoutMs + kRelayEndMarginMs);
  CloseHandle(thread);
  if (Load(relay.error) != 0) return static_cast<int>(Load(relay.error));
  if (!std::atomic_ref<BYTE>(relay.received).load()) return kRelayLineFailed;

  TNormalClnt client;
  if (!client.Create()) return kRelayClientFailed;
  if (client.OpenLink(host, port) != kLinkConnected) {
    client.Close();
    return kRelayConnectFailed;
  }
  const int lineLength = static_cast<int>(std::strlen(relay.line));
  // A partial send counts as a failure.
  if (client.Send(relay.line, lineLength, 0) != lineLength) {
    client.Close();
    return kRelaySendFailed;
  }
  char answer[kRelayReplySize];
  const int answered = ReceiveLine(client.Handle(), answer, sizeof answer, kRelayReplyTimeoutMs);
  client.Close();
  if (answered < 0) return kRelayReplyFailed;
  SplitRelayAnswer(answer, answered, reply);
  return kRelayDone;
}

// "0|1|ok\r\n" has length 8: bytes 7 and 6 become terminators, the code is 1 and the text "ok". A
// length below 1 leaves the reply untouched.
void SplitRelayAnswer(char* answer, int length, RelayReply* reply) {
  if (length < 1) return;
  answer[length - 1] = 0;  // the line feed is no part of the text
  if (length >= 2 && answer[length - 2] == '\r') answer[length - 2] = 0;
  char field[kRelayReplySize];
  const char* next = NextField(answer, field, sizeof field);
  // Overwrites the first field, which is read only to get past it.
  next = NextField(next, field, sizeof field);
  reply->code = static_cast<int>(std::strtol(field, nullptr, 10));
  NextField(next, reply->text, sizeof reply->text);
}
