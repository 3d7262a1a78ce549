// The keyboard route into a window's menu bar, the part of the window
// system's default handling that the menus own. Internal to platform/; GUI thread.
#pragma once

#include <QAction>
#include <QRect>

#include "platform/win/menu/menu.h"
#include "platform/win/window/message_queue.h"

namespace platform {

struct Window;

// DefWindowProc's handling of key messages: Alt pressed and released with no
// other key between, or F10, enters the bar of hwnd's top-level window;
// Alt+letter (WM_SYSCHAR) opens the bar item of that mnemonic; Shift+F10 and
// the Menu key send WM_CONTEXTMENU with the point (-1, -1) to hwnd.
void DefaultMenuKey(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// SC_KEYMENU: mnemonic 0 highlights the bar's first item, a letter opens the
// item whose caption has it. No bar, or no such item: a beep.
void EnterMenuBar(HWND hwnd, char mnemonic);

// While the bar has the keyboard every key message is its own: the message
// queue hands them here instead of to the program. False when not in the mode.
bool MenuBarTakesKey(const MSG& key);
// Every key message the program takes from the input queue, before the program
// sees it: a key pressed while Alt (or F10) is down makes the release no tap of
// Alt (or F10) alone, whether or not the program hands that key on to the
// default handling (a hot key such as Alt+F12 it handles itself).
void MenuKeyRetrieved(const MSG& key);
// A mouse button pressed anywhere, or the keyboard focus crossing into or out
// of the program, ends the mode, and Alt is no longer alone (its key-up after
// Alt+Tab back to the program enters no menu).
void MenuKeysInterrupted();
// The bar item the keyboard highlights in hwnd's bar, or -1 (position in the bar's menu).
int MenuBarKeyItem(HWND hwnd);

// menu_bar.cpp: the bar's action for the item at `position`, and where it lies on the screen.
QAction* BarAction(Window* w, int position);
QRect BarItemOnScreen(Window* w, int position);

}  // namespace platform
