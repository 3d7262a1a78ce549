// A bound on how long a blocking socket call may wait. While a watch lives, a
// helper thread shuts the socket down once the time is up, which makes a recv
// or send that is still blocked return; the link is then unusable, which is
// what a caller that gives up on a silent peer wants.
#pragma once

#include "platform/win/winapi.h"

class CSocketWatch {
 public:
  CSocketWatch(SOCKET s, DWORD timeoutMs);
  // Ends the watch; the socket is left alone unless the time ran out before.
  ~CSocketWatch();
  CSocketWatch(const CSocketWatch&) = delete;
  CSocketWatch& operator=(const CSocketWatch&) = delete;

  // False when no helper thread could be started: nothing bounds the wait,
  // so the caller should not begin it.
  bool Armed() const { return thread_ != nullptr; }
  // The time ran out and the socket was shut down.
  bool Fired() const { return fired_ != 0; }

 private:
  static DWORD Watch(LPVOID self);

  SOCKET socket_;
  DWORD timeoutMs_;
  HANDLE cancel_ = nullptr;
  HANDLE thread_ = nullptr;
  volatile LONG fired_ = 0;
};

// recv of at most `size` bytes under a watch of timeoutMs: the bytes taken,
// 0 when the peer closed, SOCKET_ERROR with the WinSock error set otherwise
// (WSAETIMEDOUT when nothing came in time).
int ReceiveWithin(SOCKET s, void* buffer, int size, DWORD timeoutMs);
