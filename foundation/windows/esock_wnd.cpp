/*
 * Brings socket notifications from the hidden window to their ESock objects in order of arrival.
 * The window procedure appends each one to a locked queue and drains it, and the drain finds the
 * object by handle and calls its handler. Any thread may append, but draining and dispatching do
 * nothing off the GUI thread. Entries stay in the array behind a head index until all are handed
 * out.
 */
#include "foundation/windows/esock_wnd.h"

#include "foundation/containers/critical_section.h"
#include "foundation/windows/esock.h"
#include "foundation/windows/gui_thread.h"

namespace {

constexpr int kQueueGrowBy = 32;

ECriticalSection gQueueLock;

}  // namespace

ESockWnd* gSockWnd = nullptr;
EArray<MSG> gSockQueue(kQueueGrowBy);
int gSockQueueHead = 0;

LRESULT ESockWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != kSockMessage) return EWnd::WindowProc(msg, wParam, lParam);
  ESockQueueEvent(msg, wParam, lParam);
  ESockDrainEvents();
  return 0;
}

BOOL ESockCreateWindow() {
  if (gSockWnd) return TRUE;
  if (!IsGuiThread()) return FALSE;
  auto* window = new ESockWnd;
  if (!window->Create(0, 0, 0, 0, 0, 0, nullptr)) {
    delete window;
    return FALSE;
  }
  gSockWnd = window;
  return TRUE;
}

BOOL ESockQueueEvent(UINT msg, WPARAM wParam, LPARAM lParam) {
  MSG entry{gSockWnd ? gSockWnd->Handle() : nullptr, msg, wParam, lParam, GetTickCount(), POINT{0, 0}, 0};
  // The current message's time and position belong to the GUI thread.
  if (IsGuiThread()) {
    const DWORD position = GetMessagePos();
    entry.time = static_cast<DWORD>(GetMessageTime());
    entry.pt = POINT{static_cast<SHORT>(LOWORD(position)), static_cast<SHORT>(HIWORD(position))};
  }
  EAutoLock lock(gQueueLock.Section());
  return gSockQueue.Add(entry) >= 0;
}

void ESockDrainEvents() {
  if (!IsGuiThread()) return;
  for (;;) {
    MSG entry;
    {
      // The lock ends with this block, before the handler runs, since a handler may take long or
      // let more notifications be queued. A failed GetAt means that the head has passed the last
      // entry, so the array and the head start afresh.
      EAutoLock lock(gQueueLock.Section());
      if (!gSockQueue.GetAt(gSockQueueHead, entry)) {
        gSockQueue.RemoveAll();
        gSockQueueHead = 0;
        return;
      }
      ++gSockQueueHead;
    }
    // Taken off the queue before the handler runs, so a nested drain goes on
    // with the next entry and never hands this one out again.
    if (entry.message == kSockMessage) ESockDispatchEvent(entry.wParam, entry.lParam);
  }
}

void ESockDispatchEvent(SOCKET s, LPARAM lParam) {
  if (!IsGuiThread() || (s == 0 && lParam == 0)) return;
  // Looked up at delivery, not when queued: a socket closed in between is no longer found and its
  // notification is dropped.
  ESock* sock = ESockFindByHandle(s);
  if (!sock) return;
  int error = WSAGETSELECTERROR(lParam);
  switch (WSAGETSELECTEVENT(lParam)) {
    case FD_READ: {
      ULONG pending = 0;
      // An earlier handler may have read the bytes already, so the count is asked anew; if asking
      // fails, that error goes to OnRead.
      if (ioctlsocket(s, FIONREAD, &pending) != 0) error = WSAGetLastError();
      if (pending > 0 || error != 0) sock->OnRead(error);
      break;
    }
    case FD_WRITE: sock->OnWrite(error); break;
    case FD_OOB: sock->OnOob(error); break;
    case FD_ACCEPT: sock->OnAccept(error); break;
    case FD_CONNECT: sock->OnConnect(error); break;
    case FD_CLOSE: sock->OnClose(error); break;
    default: break;
  }
}
