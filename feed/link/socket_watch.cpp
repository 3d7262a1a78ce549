/*
 * Bounds blocking socket calls with a helper thread that waits on a cancel event; ReceiveWithin
 * uses such a watch around recv and reports an expired one as WSAETIMEDOUT.
 */
#include "feed/link/socket_watch.h"

CSocketWatch::CSocketWatch(SOCKET s, DWORD timeoutMs) : socket_(s), timeoutMs_(timeoutMs) {
  cancel_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (cancel_) thread_ = CreateThread(nullptr, 0, Watch, this, 0, nullptr);
}

CSocketWatch::~CSocketWatch() {
  if (thread_) {
    SetEvent(cancel_);
    // The thread uses this object and cancel_, so it must have ended before either goes away.
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
  }
  if (cancel_) CloseHandle(cancel_);
}

DWORD CSocketWatch::Watch(LPVOID self) {
  auto* watch = static_cast<CSocketWatch*>(self);
  if (WaitForSingleObject(watch->cancel_, watch->timeoutMs_) == WAIT_TIMEOUT) {
    // Set before the shutdown, so a recv that returns because of it already finds Fired() true.
    InterlockedExchange(&watch->fired_, 1);
    shutdown(watch->socket_, SD_BOTH);
  }
  return 0;
}

int ReceiveWithin(SOCKET s, void* buffer, int size, DWORD timeoutMs) {
  // Bytes already there need no watch: recv returns them at once.
  ULONG pending = 0;
  if (size > 0 && ioctlsocket(s, FIONREAD, &pending) == 0 && pending > 0)
    return recv(s, static_cast<char*>(buffer), size, 0);
  CSocketWatch watch(s, timeoutMs);
  if (!watch.Armed()) {
    WSASetLastError(WSAENOBUFS);
    return SOCKET_ERROR;
  }
  int received = recv(s, static_cast<char*>(buffer), size, 0);
  int error = received < 0 ? WSAGetLastError() : 0;
  if (watch.Fired()) {
    WSASetLastError(WSAETIMEDOUT);
    return SOCKET_ERROR;
  }
  WSASetLastError(error);
  return received;
}
