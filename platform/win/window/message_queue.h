// The GUI thread's message queue, internal to platform/.
//
// Posted messages and input messages wait in two queues (posted first, as
// Win32 retrieves them); WM_PAINT and WM_TIMER are made up when retrieved.
// Whoever makes something pending calls RequestDispatch: it wakes the GUI
// thread, and when no GetMessage/PeekMessage is pumping at the current Qt loop
// level (a native Qt dialog's loop, or a plain processEvents), the dispatch
// event itself translates and dispatches what waits. So posted messages and
// sends keep flowing inside loops that are not ours.
#pragma once

#include <QPoint>
#include <functional>

#include "platform/win/window/messages.h"
#include "platform/win/window/other_programs_queue.h"

namespace platform {

// Milliseconds of the clock that stamps messages.
DWORD MessageClockMs();

// Input messages (GUI thread). A WM_MOUSEMOVE replaces a WM_MOUSEMOVE for the
// same window still waiting at the tail, as Win32 coalesces moves. Returns the
// message as queued (time and cursor position stamped). While a popup menu
// runs its loop the menu has the mouse: a button released then is the
// menu's, not a window's, and is not queued, so that the release of the
// press that opened the menu never asks for a context menu under it.
MSG QueueInputMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// True while input messages wait in the queue (GUI thread).
bool InputWaiting();
// A popup menu opening takes the release of the press that opened it, as
// Win32's menu loop does: the first button-up waiting of each button is
// dropped (GUI thread).
void DiscardPendingReleases();
// True while posted or input messages, or sends from other threads, wait.
bool MessagesWaiting();
bool SendsWaiting();

void RequestDispatch();

// Runs call on the GUI thread and returns its result: directly there, else
// handed over and waited for like a message sent from another thread. Called
// on the main thread before there is an application, it makes one first.
LRESULT RunOnGuiThread(const std::function<LRESULT()>& call);

// Handles the sends other threads are waiting on (GUI thread).
void ServiceIncomingSends();

// Drops every queued message for the window (it is being destroyed).
void DiscardMessagesFor(HWND hwnd);

// Implemented by the painting and timer modules: find a WM_PAINT or WM_TIMER
// message that passes the filter; a removed timer message is cleared.
bool FindPaintMessage(HWND filter, MSG* out);
bool FindTimerMessage(HWND filter, bool remove, MSG* out);
// A window or one of its descendants passes a window filter.
bool PassesWindowFilter(HWND hwnd, HWND filter);

// The cursor position the program sees (screen coordinates, clipped by ClipCursor).
QPoint CursorScreenPos();

}  // namespace platform
