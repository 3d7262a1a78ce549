// ESock: base of every socket of the program. Sockets are made and connected
// with blocking calls; after the connect, a socket that asks for events with
// AsyncSelect hears of them through its virtual On* operations, called on the
// GUI thread from the hidden socket window (foundation/windows/esock_wnd.h).
//
// The registration table is shared by all threads. An object that asks for
// events belongs to the GUI thread; an object made on another thread is used
// there with blocking calls only.
#pragma once

#include "platform/win/winapi.h"

class ESock {
 public:
  // Creates the socket window when there is none and this is the GUI thread;
  // when that fails the user is told and every Create on the GUI thread fails
  // until a later construction succeeds.
  ESock();
  // Closes the socket when one is open.
  virtual ~ESock();
  ESock(const ESock&) = delete;
  ESock& operator=(const ESock&) = delete;

  // accept() on this socket. The new handle goes into `accepted`, which is not
  // registered. 0 with the WinSock error as the thread's last error on failure.
  virtual int Accept(ESock& accepted, sockaddr* address, int* addressLength);
  // Unregisters the object, closes the socket and forgets its handle.
  virtual void Close();
  // recv() and send(): bytes, or -1 (GetLastError tells why; WSAEWOULDBLOCK
  // means retry at the next event).
  virtual int Receive(void* buffer, int size, int flags);
  [[nodiscard]] virtual int Send(const void* data, int length, int flags);

  // Events; `error` is the WinSock error that came with the notification (0 for none).
  virtual void OnRead(int error) = 0;
  virtual void OnWrite(int error) = 0;
  virtual void OnOob(int error) = 0;
  virtual void OnAccept(int error) = 0;
  virtual void OnConnect(int error) = 0;
  virtual void OnClose(int error) = 0;

  // Creates the socket and registers the object. 0, and no socket, when the
  // table already holds kMaxSockets objects, when this is the GUI thread and the
  // socket window is missing, or when socket() fails. Starts WinSock when needed.
  int Create(int type = SOCK_STREAM, int protocol = 0, int family = AF_INET);
  // Blocking connect to a dotted IPv4 address or a host name. A name is looked
  // up at most kLookupAttempts times, each bounded and followed by a pause but
  // the last; when none answers the result is 0 with WSAEINVAL. A connect that
  // has not completed after kConnectTimeoutMs fails with WSAETIMEDOUT. A port
  // outside 0-kHighestPort is refused (0, WSAEINVAL), never cut to 16 bits.
  int Connect(const char* host, int port);
  int ConnectAddr(const sockaddr* address, int length);
  // Selects the FD_ events for the socket window. GUI thread only: elsewhere 0
  // with WSAEINVAL.
  int AsyncSelect(long events);
  int IOCtl(long command, ULONG* argument);
  static int GetLastError() { return WSAGetLastError(); }

  SOCKET Handle() const { return socket_; }

  static constexpr int kHighestPort = 65535;
  static constexpr int kMaxSockets = 8;
  static constexpr int kLookupAttempts = 3;
  static constexpr DWORD kLookupPauseMs = 500;
  static constexpr DWORD kLookupTimeoutMs = 2000;
  static constexpr DWORD kConnectTimeoutMs = 10000;

 private:
  SOCKET socket_ = INVALID_SOCKET;
};

// Registered objects in registration order, and their number; guarded by the
// socket lock, so read them through ESockFindByHandle and ESockRegisteredCount.
extern ESock* gSockTable[ESock::kMaxSockets];
extern int gSockCount;

// The first registered object with that handle, or null.
ESock* ESockFindByHandle(SOCKET s);
int ESockRegisteredCount();
