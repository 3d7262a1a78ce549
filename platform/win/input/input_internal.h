// The input path, internal to platform/. Host events (Qt) and synthetic input
// (keybd_event, mouse_event, the test driver) all come through here and leave
// as queued messages.
#pragma once

#include <QPoint>
#include <qnamespace.h>
#include <array>
#include <string>

#include "platform/win/types.h"

namespace platform {

// Virtual-key code of a Qt key (0 when there is none), and back.
int VirtualKeyFromQt(int qtKey, bool keypad);
int QtKeyFromVirtualKey(int vk, bool* keypad);
// Keys whose lParam carries the extended bit when they are not on the keypad.
bool IsExtendedKey(int vk, bool keypad);

// A key went down or up. `text` is what the key types (GBK), or empty to take
// it from the US layout and the shift state. The message goes to the focus
// window when it lies in host's top-level window, else to host.
void KeyInput(HWND host, int vk, bool down, bool extended, const std::string& text);
// Text that arrives without a key (input method commit, a character no key
// makes): one WM_CHAR per GBK byte to the focus window (else host).
void TextInput(HWND host, const std::string& gbk);
// Key state of mouse buttons and other keys without messages.
void SetKeyDown(int vk, bool down);

// The key state table: down bit 0x80, toggle bit 0x01 per virtual key.
using KeyStateTable = std::array<BYTE, 256>;
// The state as input arrives (GetAsyncKeyState); each queued input message
// carries a copy of it.
const KeyStateTable& LiveKeyState();
// An input message was taken from the queue: GetKeyState answers the state
// it carried until the next one is taken.
void KeyStateRetrieved(const KeyStateTable& state);
// The host's keyboard focus moved between the program's windows and another
// program's (or one of Qt's own dialogs): the key-ups of that time went
// elsewhere, so every key is up except the modifiers the host says are held.
// Mouse buttons keep their state.
void SyncKeysWithHost(Qt::KeyboardModifiers held);
// SyncKeysWithHost with the modifiers the host holds now (none without a
// display). Also for a popup menu that closes: it held the keyboard, so the
// key-ups of its time (Shift let go after Shift+F10) went to it, not to us.
void ReadKeysFromHost();
// A key or button event of the host carried `held`: a modifier the table has
// down that the host says is up was let go where the program did not see it
// (the window manager kept the key-up of its own chord, Alt+F4), and one the
// host holds is down. Called for events of keys other than the modifiers,
// whose own events report the state before them.
void FollowHostModifiers(Qt::KeyboardModifiers held);

enum class MouseButton { kNone, kLeft, kRight, kMiddle };
enum class MouseAction { kMove, kDown, kUp };
// A mouse event over host (the window whose widget saw it) at a screen point.
void MouseInput(HWND host, QPoint screen, MouseButton button, MouseAction action);
void WheelInput(HWND host, QPoint screen, int delta);
// The mouse left host's widget.
void MouseLeft(HWND host);
// While a popup menu runs its loop it holds the mouse as a capture would: the
// window under the mouse is not left because the menu took the pointer.
void SetMenuHoldsMouse(bool holds);
// True while a popup menu runs its loop.
bool MenuLoopRunning();
// The host's shape for a standard cursor (LoadCursorA(nullptr, IDC_...));
// the arrow for any other.
Qt::CursorShape HostCursorShape(HCURSOR cursor);
// DefWindowProc's WM_NCLBUTTONDOWN: moves the top-level window with the mouse
// for HTCAPTION, resizes it for the border codes, until the button is released.
void BeginHostDrag(HWND hwnd, int hitTest);
// The sizing code of a top-level window's own sizing frame at a screen point
// (SizingFrameHit with the window's style, state and rectangle and the
// system's frame width); HTNOWHERE for a child window.
int SizingFrameHitOf(HWND hwnd, QPoint screen);

// Called as a window goes away: capture, tracking and dragging forget it, and
// focus and activation move off it (with WM_KILLFOCUS and WM_ACTIVATE).
void ForgetWindowInput(HWND hwnd);
void ForgetWindowFocus(HWND hwnd);
// The pointer back where a run starts: at the screen's origin, unclipped, with
// no click to pair a next one with. No window is told (for the test main,
// between tests, when the test's windows are gone).
void ResetPointer();
// Host activation of a top-level window. A disabled window is not activated:
// the window that holds the input in its place comes forward instead.
void HostActivated(HWND hwnd);
// The host's focus went to a window that is not one of the program's: its
// later activations of ours are the user's, not echoes of our requests.
void HostFocusLeftProgram();
// A disabled top-level window was clicked or activated: the window that holds
// the input while it is disabled (its modal dialog, a message box) comes to
// the front and is activated, as it would never lie under the window it blocks.
void ShowInputHolder(HWND disabled);

}  // namespace platform
