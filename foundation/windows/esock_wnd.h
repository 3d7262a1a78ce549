// The hidden window that receives every socket notification, and the queue
// through which notifications reach their ESock objects on the GUI thread.
//
// A notification is queued and the queue drained at once. A handler that runs
// a nested message loop (a message box) lets later notifications in; they join
// the same queue and the nested drain delivers them, so every notification
// reaches its object once, in order of arrival. The queue has no fixed limit.
#pragma once

#include "foundation/containers/earray.h"
#include "foundation/windows/ewnd.h"

// The socket message, a private number below WM_USER.
constexpr UINT kSockMessage = 0x373;

class ESockWnd : public EWnd {
 public:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

// The one socket window; null while it could not be created.
extern ESockWnd* gSockWnd;

// Pending notifications, each a message record (window, message, wParam the
// socket, lParam event and error); entries before gSockQueueHead are handed out.
extern EArray<MSG> gSockQueue;
extern int gSockQueueHead;

// Delivers one notification to the registered object with that handle (GUI
// thread only): nothing for handle and lParam both 0 or an unknown handle;
// FD_READ only when bytes are pending or an error came with it.
void ESockDispatchEvent(SOCKET s, LPARAM lParam);
// Appends a notification; FALSE when memory ran out. Any thread.
BOOL ESockQueueEvent(UINT msg, WPARAM wParam, LPARAM lParam);
// Dispatches queued socket messages until the queue is empty. Only on the GUI
// thread; elsewhere the notifications wait for the GUI thread's next drain.
void ESockDrainEvents();

// Creates gSockWnd when it is missing: a hidden top-level window at 0,0 of
// size 0 x 0. GUI thread only. FALSE when it could not be created.
BOOL ESockCreateWindow();
