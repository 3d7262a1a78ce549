// The account relay over any bytes: the first byte picks the line the
// outside account library sends to the relay (even) or the account server's
// answer (odd), read by the relay's line reader over a loopback connection
// and, for the answer, split into code and text. The sender closes after the
// bytes, so every read ends without a wait.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "feed/login/account_relay.h"
#include "platform/win/net/winsock.h"
#include "platform/win/winapi.h"

namespace {

constexpr DWORD kReadMs = 2000;

SOCKET ConnectTo(USHORT port) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.S_un.S_addr = htonl(INADDR_LOOPBACK);
  if (s != INVALID_SOCKET && connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    closesocket(s);
    return INVALID_SOCKET;
  }
  return s;
}

void SendAndClose(SOCKET s, const uint8_t* data, size_t size) {
  // Whatever part reaches the relay is the input; a refused send is one more way to cut it.
  (void)send(s, reinterpret_cast<const char*>(data), static_cast<int>(size), 0);
  closesocket(s);
}

void RelayLine(const uint8_t* data, size_t size) {
  RELAYBUF relay{};
  HANDLE thread = CreateThread(nullptr, 0, AccountRelayThread, &relay, 0, nullptr);
  if (!thread) std::abort();
  while (std::atomic_ref<DWORD>(relay.port).load() == 0 && std::atomic_ref<DWORD>(relay.error).load() == 0)
    if (WaitForSingleObject(thread, 5) == WAIT_OBJECT_0) break;
  const DWORD port = std::atomic_ref<DWORD>(relay.port).load();
  if (port != 0) {
    SOCKET s = ConnectTo(static_cast<USHORT>(port));
    if (s != INVALID_SOCKET) SendAndClose(s, data, size);
  }
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  // A line taken is terminated within its buffer.
  if (relay.received && strnlen(relay.line, sizeof relay.line) == sizeof relay.line) std::abort();
}

void ServerAnswer(const uint8_t* data, size_t size) {
  SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.S_un.S_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  // A loopback connection the machine cannot make now (its ports all waiting
  // out closed connections, under many parallel runs) tests nothing: the input
  // is skipped rather than taken for a finding.
  if (listener == INVALID_SOCKET) return;
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 1) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    closesocket(listener);
    return;
  }
  SOCKET sender = ConnectTo(ntohs(address.sin_port));
  SOCKET reader = sender == INVALID_SOCKET ? INVALID_SOCKET : accept(listener, nullptr, nullptr);
  closesocket(listener);
  if (sender == INVALID_SOCKET || reader == INVALID_SOCKET) {
    if (sender != INVALID_SOCKET) closesocket(sender);
    if (reader != INVALID_SOCKET) closesocket(reader);
    return;
  }
  SendAndClose(sender, data, size);
  char answer[kRelayReplySize];
  const int answered = ReceiveLine(reader, answer, sizeof answer, kReadMs);
  closesocket(reader);
  if (answered < 0) return;
  RelayReply reply{};
  SplitRelayAnswer(answer, answered, &reply);
  if (strnlen(reply.text, sizeof reply.text) == sizeof reply.text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  if (data[0] % 2 == 0) RelayLine(data + 1, size - 1);
  else ServerAnswer(data + 1, size - 1);
  return 0;
}
