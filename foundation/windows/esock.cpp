/*
 * Keeps a fixed table of open sockets, so that a window notification, which carries only a handle,
 * can be traced to its object. Create enters an object and Close takes it out, both under one lock
 * that threads share. Connect turns its host into an IPv4 address and passes it to ConnectAddr,
 * which bounds the wait. AsyncSelect comes after that and needs the hidden window that a
 * construction on the GUI thread makes.
 */
#include "foundation/windows/esock.h"

#include "foundation/windows/bounded_connect.h"
#include "foundation/containers/critical_section.h"
#include "foundation/windows/esock_wnd.h"
#include "foundation/windows/gui_thread.h"

namespace {

constexpr WORD kWinSockVersion = MAKEWORD(1, 1);

ECriticalSection gSockLock;

// socket(), starting WinSock first when it was not started.
SOCKET OpenSocket(int family, int type, int protocol) {
  SOCKET s = socket(family, type, protocol);
  // Only WSANOTINITIALISED leads to a start of WinSock and one more try; any other error goes back
  // to the caller as it is.
  if (s != INVALID_SOCKET || WSAGetLastError() != WSANOTINITIALISED) return s;
  WSADATA data;
  if (WSAStartup(kWinSockVersion, &data) != 0) return INVALID_SOCKET;
  return socket(family, type, protocol);
}

}  // namespace

ESock* gSockTable[ESock::kMaxSockets] = {};
int gSockCount = 0;

ESock::ESock() {
  if (gSockWnd || !IsGuiThread()) return;
  if (!ESockCreateWindow()) MessageBoxA(nullptr, "网络窗口初始化失败。", "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
}

ESock::~ESock() {
  if (socket_ != INVALID_SOCKET) ESock::Close();
}

int ESock::Accept(ESock& accepted, sockaddr* address, int* addressLength) {
  SOCKET s = accept(socket_, address, addressLength);
  if (s == INVALID_SOCKET) {
    SetLastError(static_cast<DWORD>(WSAGetLastError()));
    return 0;
  }
  // A handle the out object still held would otherwise be lost open.
  if (accepted.socket_ != INVALID_SOCKET) accepted.Close();
  accepted.socket_ = s;
  return 1;
}

void ESock::Close() {
  if (socket_ == INVALID_SOCKET) return;
  {
    // The object leaves the table before its handle is closed, because the system may give the
    // same value to a new socket at once. Later entries move down to keep the order: closing B in
    // A, B, C leaves A, C, null. An object filled by Accept is not in the table and is just
    // closed.
    EAutoLock lock(gSockLock.Section());
    for (int i = 0; i < gSockCount; ++i) {
      if (gSockTable[i] != this) continue;
      for (int j = i + 1; j < gSockCount; ++j) gSockTable[j - 1] = gSockTable[j];
      gSockTable[--gSockCount] = nullptr;
      break;
    }
  }
  closesocket(socket_);
  socket_ = INVALID_SOCKET;
}

int ESock::Receive(void* buffer, int size, int flags) { return recv(socket_, static_cast<char*>(buffer), size, flags); }

int ESock::Send(const void* data, int length, int flags) {
  return send(socket_, static_cast<const char*>(data), length, flags);
}

int ESock::Create(int type, int protocol, int family) {
  // Held from the count check to the insertion, so two threads cannot both take the last slot.
  EAutoLock lock(gSockLock.Section());
  if (gSockCount >= kMaxSockets || (!gSockWnd && IsGuiThread())) return 0;
  SOCKET s = OpenSocket(family, type, protocol);
  if (s == INVALID_SOCKET) return 0;
  socket_ = s;
  gSockTable[gSockCount++] = this;
  return 1;
}

int ESock::Connect(const char* host, int port) {
  if (!host || port < 0 || port > kHighestPort) {
    WSASetLastError(WSAEINVAL);
    return 0;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<USHORT>(port));
  address.sin_addr.S_un.S_addr = inet_addr(host);
  if (address.sin_addr.S_un.S_addr == INADDR_NONE) {
    // At worst three look-ups of 2000 ms and two pauses of 500 ms, 7000 ms in all, before the
    // connect starts.
    for (int attempt = 1; !LookUpHostWithin(host, kLookupTimeoutMs, &address.sin_addr.S_un.S_addr); ++attempt) {
      if (attempt == kLookupAttempts) {
        WSASetLastError(WSAEINVAL);
        return 0;
      }
      Sleep(kLookupPauseMs);
    }
  }
  return ConnectAddr(reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

int ESock::ConnectAddr(const sockaddr* address, int length) {
  return ConnectWithin(socket_, address, length, kConnectTimeoutMs) == 0 ? 1 : 0;
}

int ESock::AsyncSelect(long events) {
  if (!gSockWnd || !IsGuiThread()) {
    WSASetLastError(WSAEINVAL);
    return 0;
  }
  // WSAAsyncSelect also makes the socket non-blocking, so a blocking Connect has to come first.
  return WSAAsyncSelect(socket_, gSockWnd->Handle(), kSockMessage, events) == 0 ? 1 : 0;
}

int ESock::IOCtl(long command, ULONG* argument) { return ioctlsocket(socket_, command, argument) == 0 ? 1 : 0; }

ESock* ESockFindByHandle(SOCKET s) {
  EAutoLock lock(gSockLock.Section());
  for (int i = 0; i < gSockCount; ++i) {
    if (gSockTable[i]->Handle() == s) return gSockTable[i];
  }
  return nullptr;
}

int ESockRegisteredCount() {
  EAutoLock lock(gSockLock.Section());
  return gSockCount;
}
