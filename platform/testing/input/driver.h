// Driving windows from tests: running the message loop for a bounded time,
// input that takes the same path as the user's (Qt events delivered to the
// window's widget), and reading what a window shows.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/win/winapi.h"

namespace platform::testing {

// Makes Qt's application object (offscreen) when there is none yet, for
// programs without the test main, such as the benchmarks.
void EnsureApplication();
// Leaves out the offscreen host's notices that it cannot raise windows or
// grab the keyboard (each menu that opens gives them).
void QuietHostNotices();

// Runs a Win32-style loop (PeekMessage, TranslateMessage, DispatchMessage)
// until done() is true or timeoutMs passed; returns done(). A WM_QUIT seen on
// the way is put back for the caller's own loop.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs);
// A bound for PumpUntil that only a hung program reaches.
constexpr int kPumpTimeoutMs = 5000;
// Pumps until no posted or input message waits: what the driver queued, and
// what handling it posted, has been handled. False when that did not happen
// within timeoutMs (a window that keeps posting to itself).
bool PumpUntilIdle(int timeoutMs = kPumpTimeoutMs);
// Pumps until hwnd and its descendants have nothing left to paint (and no
// message waits that could ask for more).
bool PumpUntilPainted(HWND hwnd, int timeoutMs = kPumpTimeoutMs);
// Waits without running the loop until done() or timeoutMs; returns done().
bool WaitUntil(const std::function<bool()>& done, int timeoutMs);
// A SendMessage from another thread waits for the GUI thread.
bool SendFromOtherThreadWaiting();
// Pumps until a timer of ms milliseconds, set now, has ticked: long enough for
// any timer of a shorter period to have ticked too, however loaded the
// machine. For checking that a stopped timer stays quiet.
bool PumpUntilTimerTicked(int ms);
// Runs the loop for a fixed time: only for checking that something does not
// happen; to wait for something, pump until it has.
void PumpFor(int ms);
// Runs a loop of Qt's own (as a native dialog's exec does), where no
// GetMessage pumps, until done() or timeoutMs; returns done().
bool RunNativeLoopUntil(const std::function<bool()>& done, int timeoutMs);

// Modifier keys held around a key press or click.
enum Modifier : unsigned { kNoModifier = 0, kShift = 1, kControl = 2, kAlt = 4 };

enum class Button { kLeft, kRight, kMiddle };
// Client coordinates of hwnd. Mouse moves and buttons go where the host
// would send them: to the widget under the point (a child window, a standard
// control's widget), or while a button is held to the one that saw it
// pressed; capture and hit testing then decide which window gets the
// message. The wheel goes to hwnd's own widget.
void MouseMove(HWND hwnd, int x, int y);
void MouseDown(HWND hwnd, int x, int y, Button button = Button::kLeft);
void MouseUp(HWND hwnd, int x, int y, Button button = Button::kLeft);
void Click(HWND hwnd, int x, int y, Button button = Button::kLeft, unsigned modifiers = kNoModifier);
void Wheel(HWND hwnd, int x, int y, int delta);

// Presses and releases a key (virtual-key code) with the given modifiers held.
// Keys go to the focus window when it is inside hwnd's top-level window.
void KeyPress(HWND hwnd, int vk, unsigned modifiers = kNoModifier);
void KeyDown(HWND hwnd, int vk);
void KeyUp(HWND hwnd, int vk);
// The key-up of a modifier (VK_SHIFT, VK_CONTROL, VK_MENU) that went to
// another client, as the window manager keeps the keys of its own chords: the
// program is not told, and the events after it report the modifier up.
void KeyReleasedElsewhere(int vk);
// Presses and releases a key in the host widget under the point (client
// coordinates of hwnd): a widget the window embeds, such as a web page, that
// has the keyboard. False when no widget lies there.
bool KeyPressInWidgetAt(HWND hwnd, int x, int y, int vk);
// Types GBK text: ASCII as key presses with their text, double-byte
// characters as input-method commits.
void TypeText(HWND hwnd, const char* gbk);

// From now on a message box fails the running test and answers IDCANCEL
// (the state every test program starts in).
void ExpectNoMessageBox();

// Whether the host draws a frame (title bar, borders) around a top-level window.
bool HasHostFrame(HWND hwnd);
// The window manager's close of a top-level window (its title bar's close
// button, a delete request), as the host delivers it to the window's widget.
void HostClose(HWND hwnd);

// A copy of a window's backing image.
struct WindowImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, row after row
  COLORREF Pixel(int x, int y) const;  // CLR_INVALID outside
};
WindowImage GrabWindow(HWND hwnd);
// A copy of the non-client image of a child window with a border style (the
// whole window rectangle, as WM_NCPAINT drew it); empty for other windows.
WindowImage GrabWindowFrame(HWND hwnd);
// Saves the backing image as PNG for people to look at.
bool SaveWindowPng(HWND hwnd, const char* path);

}  // namespace platform::testing
