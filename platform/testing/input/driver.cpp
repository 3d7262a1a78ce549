/*
 * Turns a test's calls into Qt events sent straight to the widgets behind window handles, and
 * pumps the message queue until a condition holds. A mouse call turns client coordinates into a
 * screen point, then picks the widget by gMouseGrab or, without a grab, by position; a key call
 * goes to the window's own widget. Which buttons and modifiers are down is read back from
 * GetAsyncKeyState when each event is built, with gReleasedElsewhere overriding it for modifiers,
 * so the order of calls decides what an event reports. Sending an event does not pump, so a test
 * calls one of the pumping functions before it looks at anything that was posted.
 */
#include "platform/testing/input/driver.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "platform/testing/pictures/qt_image.h"
#include "platform/win/input/input_internal.h"
#include "platform/win/window/message_queue.h"
#include "platform/win/window/other_programs_queue.h"
#include "platform/win/window/window_system.h"
#include "platform/win/window/window_widget.h"

namespace platform::testing {
namespace {

QWidget* WidgetOf(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  return w ? w->widget : nullptr;
}

// Modifiers let go where the program did not see it (KeyReleasedElsewhere):
// the host reports them up while the program still has them down.
std::set<int> gReleasedElsewhere;

bool HostHolds(int vk) {
  // Once the program has the key up as well, the entry has done its work and is dropped, so that
  // the next press counts as held again. Until then the key reads as up here although
  // GetAsyncKeyState is still negative.
  if (GetAsyncKeyState(vk) >= 0) gReleasedElsewhere.erase(vk);
  return GetAsyncKeyState(vk) < 0 && !gReleasedElsewhere.count(vk);
}

Qt::KeyboardModifiers HeldModifiers() {
  Qt::KeyboardModifiers m;
  if (HostHolds(VK_SHIFT)) m |= Qt::ShiftModifier;
  if (HostHolds(VK_CONTROL)) m |= Qt::ControlModifier;
  if (HostHolds(VK_MENU)) m |= Qt::AltModifier;
  return m;
}

void SendKey(HWND hwnd, QEvent::Type type, int qtKey, bool keypad, const QString& text) {
  QWidget* widget = WidgetOf(hwnd);
  if (!widget) return;
  // Read before the event is sent, so the event carries the state from before itself: the press of
  // Shift does not yet report ShiftModifier, while its release still does.
  Qt::KeyboardModifiers mods = HeldModifiers();
  if (keypad) mods |= Qt::KeypadModifier;
  QKeyEvent e(type, qtKey, mods, text);
  QCoreApplication::sendEvent(widget, &e);
}

void SendVk(HWND hwnd, int vk, bool down) {
  bool keypad;
  int qtKey = QtKeyFromVirtualKey(vk, &keypad);
  // The text stays empty here; TypeText calls SendKey itself for the keys that produce a
  // character.
  SendKey(hwnd, down ? QEvent::KeyPress : QEvent::KeyRelease, qtKey, keypad, QString());
}

struct ModifierKey {
  Modifier modifier;
  int vk;
};
constexpr ModifierKey kModifierKeys[] = {{kShift, VK_SHIFT}, {kControl, VK_CONTROL}, {kAlt, VK_MENU}};

void HoldModifiers(HWND hwnd, unsigned modifiers, bool down) {
  // Both presses and releases go in table order: kShift | kAlt sends Shift, then Alt, each time.
  for (const ModifierKey& m : kModifierKeys)
    if (modifiers & m.modifier) SendVk(hwnd, m.vk, down);
}

Qt::MouseButton QtButton(Button b) {
  switch (b) {
    case Button::kRight: return Qt::RightButton;
    case Button::kMiddle: return Qt::MiddleButton;
    default: return Qt::LeftButton;
  }
}

// The buttons as they stood before the event being built; SendMouse adds or removes that event's
// own button.
Qt::MouseButtons HeldButtons() {
  Qt::MouseButtons held;
  if (GetAsyncKeyState(VK_LBUTTON) < 0) held |= Qt::LeftButton;
  if (GetAsyncKeyState(VK_RBUTTON) < 0) held |= Qt::RightButton;
  if (GetAsyncKeyState(VK_MBUTTON) < 0) held |= Qt::MiddleButton;
  return held;
}

// The widget that has the mouse while a button is held (the host's implicit grab).
QPointer<QWidget> gMouseGrab;

// The widget real input at a screen point would reach: the deepest visible
// widget of hwnd's top-level window there, or hwnd's own widget when the
// point lies outside it.
QWidget* WidgetUnder(HWND hwnd, QPoint global) {
  // A QPointer turns null when its widget is deleted, so a grab whose widget has gone falls back
  // to the lookup by position.
  if (gMouseGrab) return gMouseGrab;
  QWidget* own = WidgetOf(hwnd);
  if (!own) return nullptr;
  QWidget* top = own->window();
  QPoint inTop = top->mapFromGlobal(global);
  if (!top->rect().contains(inTop)) return own;
  QWidget* child = top->childAt(inTop);
  // childAt gives null where the point lies on the top-level widget itself.
  return child ? child : top;
}

QPoint ScreenPoint(HWND hwnd, int x, int y) {
  Window* w = FindWindowRecord(hwnd);
  // Without a window record there is no origin to add, and x and y are taken as screen
  // coordinates.
  return w ? ClientOrigin(w) + QPoint(x, y) : QPoint(x, y);
}

// The program's window whose widget lies at a screen point, or null when the
// point is over no window of the program.
QWidget* ProgramWindowAt(QPoint global) {
  QWidget* top = QApplication::topLevelAt(global);
  // A top-level widget of another class gives null too, which is what lets SendMouse cast the
  // result with static_cast.
  return dynamic_cast<WindowPartWidget*>(top) && top->isVisible() ? top : nullptr;
}

// Leave handling comes first and may replace hwnd, then the target is chosen, the grab is updated
// and the event is sent. The grab must be settled after WidgetUnder has used it, or the last
// release would miss the widget that saw the press.
void SendMouse(HWND hwnd, QEvent::Type type, int x, int y, Qt::MouseButton button) {
  QPoint global = ScreenPoint(hwnd, x, y);
  QWidget* own = WidgetOf(hwnd);
  if (type == QEvent::MouseMove && !gMouseGrab && HeldButtons() == Qt::NoButton && own &&
      !own->window()->geometry().contains(global)) {
    // As the host does: a pointer moved off the window with no button held
    // leaves it, and moves only the window it is over now, if any of the program's.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(own->window(), &leave);
    QWidget* over = ProgramWindowAt(global);
    if (!over) return;
    // Only the target changes; the screen point is still the one worked out from the caller's
    // window.
    hwnd = static_cast<WindowPartWidget*>(over)->hwnd();
  }
  QWidget* widget = WidgetUnder(hwnd, global);
  if (!widget) return;
  QPointF local = widget->mapFromGlobal(QPointF(global));
  Qt::MouseButtons held = HeldButtons();
  // Qt's buttons() includes the button of a press and leaves out that of a release, but
  // HeldButtons still shows the state before either. With left down, pressing right reports left
  // and right; releasing left after that reports right alone.
  if (type == QEvent::MouseButtonPress) held |= button;
  if (type == QEvent::MouseButtonRelease) held &= ~button;
  // A second button pressed during a grab leaves it where it was, since WidgetUnder has already
  // returned the grabbing widget.
  if (type == QEvent::MouseButtonPress) gMouseGrab = widget;
  // With no button held the grab ends, yet this event still goes to the widget chosen above.
  if (held == Qt::NoButton) gMouseGrab = nullptr;
  QMouseEvent e(type, local, QPointF(global), button, held, HeldModifiers());
  QCoreApplication::sendEvent(widget, &e);
  // As the host does: the last button let go outside the widget that held
  // the mouse, the widget is left.
  if (type == QEvent::MouseButtonRelease && held == Qt::NoButton && !widget->rect().contains(local.toPoint())) {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
  }
}

// Characters typed with Shift on the US layout.
constexpr char kShiftedChars[] = "~!@#$%^&*()_+{}|:\"<>?";

}  // namespace

namespace {

QtMessageHandler gStandardHandler = nullptr;

void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // Matched by the start of the text; other messages go on to the handler that was in place
  // before.
  if (text.startsWith(u"This plugin does not support")) return;
  if (gStandardHandler) gStandardHandler(type, context, text);
}

}  // namespace

void QuietHostNotices() {
  static bool installed = false;
  // Installing twice would hand back QuietMessages as the previous handler, and it would then call
  // itself without end.
  if (installed) return;
  installed = true;
  gStandardHandler = qInstallMessageHandler(QuietMessages);
}

void EnsureApplication() {
  QuietHostNotices();
  if (QCoreApplication::instance()) return;
  // The last argument 0 keeps a platform already set in the environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // QApplication keeps a reference to argc and uses argv for as long as it lives, so both are
  // static. The application object is not deleted here.
  static int argc = 1;
  static char name[] = "kestrix";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

namespace {

// A wait that ran out while the bound on another program's waiting posts dropped some: what the
// test waited for may have been among them (a report posted behind a flood), and a loaded machine,
// which takes the posts slowest, drops most. Said, so that such a wait is found by its first
// failure rather than taken for slowness.
bool RanOut(size_t droppedBefore, int timeoutMs) {
  // The counter runs on across waits, so only the difference from the start of this wait counts.
  const size_t dropped = PostsDroppedFromOtherPrograms() - droppedBefore;
  if (dropped > 0)
    std::fprintf(stderr,
                 "PumpUntil ran out after %d ms, while %zu posts of other programs were dropped by their bound: "
                 "a message waited for may have been one of them (sent, it would not be)\n",
                 timeoutMs, dropped);
  return false;
}

}  // namespace

// Looks at done after each dispatched message and whenever the queue is empty, so it stops at the
// first message that satisfies it and leaves the rest queued. With a timeout of 0 it still handles
// one waiting message, or checks done once if there is none.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  const size_t droppedBefore = PostsDroppedFromOtherPrograms();
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // Put back with its exit code. The return comes at once, because staying in the loop would
        // fetch the same WM_QUIT again; the result can therefore be false well before the timeout.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return done();
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      if (done()) return true;
      // The deadline is checked inside the inner loop too: a window that keeps posting to itself
      // would never let the queue run empty.
      if (std::chrono::steady_clock::now() >= deadline) return RanOut(droppedBefore, timeoutMs);
    }
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return RanOut(droppedBefore, timeoutMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool PumpUntilIdle(int timeoutMs) {
  return PumpUntil([] { return !MessagesWaiting(); }, timeoutMs);
}

namespace {

bool NothingToPaint(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  // An unknown or hidden window counts as painted, and its children are not looked at.
  if (!w || !IsWindowVisible(hwnd)) return true;
  // Three kinds of pending paint count: an update region, an internal paint request and the
  // non-client area.
  if (!w->update.isEmpty() || w->internalPaint || w->ncPaintNeeded) return false;
  for (HWND child : w->children)
    if (!NothingToPaint(child)) return false;
  return true;
}

}  // namespace

bool PumpUntilPainted(HWND hwnd, int timeoutMs) {
  return PumpUntil([hwnd] { return !MessagesWaiting() && NothingToPaint(hwnd); }, timeoutMs);
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The condition is tested before the clock, so one that already holds gives true even with a
  // timeout of 0. No message is dispatched here, so a condition that depends on this thread
  // handling one will run into the timeout.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool SendFromOtherThreadWaiting() { return SendsWaiting(); }

bool PumpUntilTimerTicked(int ms) {
  // Static because a timer callback is a plain function pointer and its lambda can capture
  // nothing. Calls therefore share the flag and must not be nested.
  static bool ticked;
  ticked = false;
  UINT_PTR id = SetTimer(nullptr, 0, static_cast<UINT>(ms), [](HWND, UINT, UINT_PTR, DWORD) { ticked = true; });
  // The margin comes on top of the period: for ms = 200 the wait gives up after 5200 ms.
  bool done = PumpUntil([] { return ticked; }, ms + kPumpTimeoutMs);
  // A Win32 timer repeats until it is killed, so this one is stopped whether or not it ticked.
  KillTimer(nullptr, id);
  return done;
}

void PumpFor(int ms) {
  // The condition is never true, so the time runs out in full unless a WM_QUIT ends the pump
  // early.
  PumpUntil([] { return false; }, ms);
}

// Polls from a 1 ms timer inside Qt's event loop. done is first asked at a timer tick and once
// more after the loop has quit, so it should be a condition that stays true and can be asked
// repeatedly.
bool RunNativeLoopUntil(const std::function<bool()>& done, int timeoutMs) {
  QEventLoop loop;
  QTimer poll;
  QElapsedTimer elapsed;
  elapsed.start();
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (done() || elapsed.elapsed() >= timeoutMs) loop.quit();
  });
  poll.start(1);
  loop.exec();
  return done();
}

void MouseMove(HWND hwnd, int x, int y) { SendMouse(hwnd, QEvent::MouseMove, x, y, Qt::NoButton); }
void MouseDown(HWND hwnd, int x, int y, Button button) {
  SendMouse(hwnd, QEvent::MouseButtonPress, x, y, QtButton(button));
}
void MouseUp(HWND hwnd, int x, int y, Button button) {
  SendMouse(hwnd, QEvent::MouseButtonRelease, x, y, QtButton(button));
}

// The modifiers go down first so that the mouse events, which read the held keys as they are
// built, can report them. No mouse move is sent before the press.
void Click(HWND hwnd, int x, int y, Button button, unsigned modifiers) {
  HoldModifiers(hwnd, modifiers, true);
  MouseDown(hwnd, x, y, button);
  MouseUp(hwnd, x, y, button);
  HoldModifiers(hwnd, modifiers, false);
}

void Wheel(HWND hwnd, int x, int y, int delta) {
  QWidget* widget = WidgetOf(hwnd);
  if (!widget) return;
  QPointF local(x, y);
  // The delta goes into the vertical angle, where 120 is one notch of an ordinary wheel; the pixel
  // delta stays empty.
  QWheelEvent e(local, widget->mapToGlobal(local), QPoint(), QPoint(0, delta), HeldButtons(), HeldModifiers(),
                Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(widget, &e);
}

void KeyDown(HWND hwnd, int vk) {
  // A new press ends the override, and must do so before SendVk reads the held modifiers.
  gReleasedElsewhere.erase(vk);
  SendVk(hwnd, vk, true);
}
void KeyReleasedElsewhere(int vk) { gReleasedElsewhere.insert(vk); }
void KeyUp(HWND hwnd, int vk) { SendVk(hwnd, vk, false); }

void KeyPress(HWND hwnd, int vk, unsigned modifiers) {
  HoldModifiers(hwnd, modifiers, true);
  KeyDown(hwnd, vk);
  KeyUp(hwnd, vk);
  HoldModifiers(hwnd, modifiers, false);
}

bool KeyPressInWidgetAt(HWND hwnd, int x, int y, int vk) {
  QWidget* window = WidgetOf(hwnd);
  // Looks only among the children of hwnd's widget; a point on the widget itself finds none and
  // gives false.
  QWidget* widget = window ? window->childAt(x, y) : nullptr;
  if (!widget) return false;
  bool keypad;
  const int qtKey = QtKeyFromVirtualKey(vk, &keypad);
  for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    // Held modifiers are not read here: the event carries the keypad flag or nothing. True means
    // that a widget was found, not that it took the key.
    QKeyEvent e(type, qtKey, keypad ? Qt::KeypadModifier : Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &e);
  }
  return true;
}

void TypeText(HWND hwnd, const char* gbk) {
  QWidget* widget = WidgetOf(hwnd);
  if (!widget || !gbk) return;
  size_t length = std::strlen(gbk);
  for (size_t i = 0; i < length;) {
    auto c = static_cast<unsigned char>(gbk[i]);
    // Both bytes are consumed together because the second may be an ASCII byte: E9 5F is one
    // character and must not type an underscore.
    if (c >= 0x80 && i + 1 < length) {
      std::u16string u = GbkToUtf16(std::string_view(gbk + i, 2));
      QInputMethodEvent e;
      e.setCommitString(QString::fromStdU16String(u));
      QCoreApplication::sendEvent(widget, &e);
      i += 2;
      continue;
    }
    // 'A' sends Shift down, key 65 with the text "A", then Shift up; 'a' sends the same key 65
    // with the text "a" and no Shift.
    bool shifted = (c >= 'A' && c <= 'Z') || (c && std::strchr(kShiftedChars, c));
    // Qt's codes for printable ASCII keys are the characters themselves (letters upper-case).
    int qtKey = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
    QString text(QChar(static_cast<char16_t>(c)));
    if (shifted) SendVk(hwnd, VK_SHIFT, true);
    SendKey(hwnd, QEvent::KeyPress, qtKey, false, text);
    SendKey(hwnd, QEvent::KeyRelease, qtKey, false, text);
    if (shifted) SendVk(hwnd, VK_SHIFT, false);
    ++i;
  }
}

void ExpectNoMessageBox() {
  SetMessageBoxResponder([](const char* text, const char* caption, UINT) {
    // ADD_FAILURE does not end the test, so the code that opened the box carries on with the
    // answer IDCANCEL.
    ADD_FAILURE() << "unexpected message box: [" << caption << "] " << text;
    return IDCANCEL;
  });
}

bool HasHostFrame(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  return w && !w->parent && !(w->widget->windowFlags() & Qt::FramelessWindowHint);
}

void HostClose(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  // A child window or an unknown handle is ignored, and whether the close was accepted is not
  // reported.
  if (!w || w->parent) return;
  QCloseEvent close;
  QApplication::sendEvent(OuterWidget(w), &close);
}

COLORREF WindowImage::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
  // The cast widens the row offset before the multiplication, so large images do not overflow int.
  uint32_t p = pixels[static_cast<size_t>(y) * width + x];
  // The alpha byte is dropped and the order turned round: a pixel 0xFF112233 becomes the COLORREF
  // 0x00332211.
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

WindowImage GrabWindow(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  if (w) MakePixels(w);
  // An unknown handle gives an image of width and height 0, for which Pixel answers CLR_INVALID
  // everywhere.
  return w ? ToWindowImage(w->backing) : WindowImage{};
}

WindowImage GrabWindowFrame(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  if (w) MakePixels(w);
  return w && w->frame ? ToWindowImage(w->ncImage) : WindowImage{};
}

bool SaveWindowPng(HWND hwnd, const char* path) {
  Window* w = FindWindowRecord(hwnd);
  if (w) MakePixels(w);
  // False for an unknown handle, a null path or a failed write; the path is read in the local
  // 8-bit encoding.
  return w && path && w->backing.save(QString::fromLocal8Bit(path), "PNG");
}

}  // namespace platform::testing
