// Mouse input: hit testing, mouse messages, double clicks, capture, the
// cursor, mouse tracking and the window dragging of DefWindowProc.
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QStyleHints>
#include <QTimer>
#include <QWindow>

#include "platform/win/desktop/desktop_client.h"
#include "platform/win/shell/drag_loop.h"
#include "platform/win/input/input.h"
#include "platform/win/input/input_internal.h"
#include "platform/win/window/message_queue.h"
#include "platform/win/input/program_cursors.h"
#include "platform/win/window/messages.h"
#include "platform/win/window/window_system.h"
#include "platform/win/window/window_widget.h"

namespace platform {

// Turns the host's mouse events into Win32 mouse messages and backs the cursor, capture and
// tracking calls of the API. MouseInput is the main path: it clips the point, lets a running drag
// or resize take it, picks the target by capture or WM_NCHITTEST, then sends WM_SETCURSOR and
// WM_MOUSEACTIVATE before queueing the message. The state lives in one MouseState, which the API
// functions at the end read and write too. Sent messages run program code that may destroy
// windows, so records are looked up again afterwards. A window that goes away has to be dropped
// with ForgetWindowInput.
Qt::CursorShape HostCursorShape(HCURSOR cursor) {
  struct Shape {
    LPCSTR id;
    Qt::CursorShape shape;
  };
  static const Shape kShapes[] = {
      {IDC_IBEAM, Qt::IBeamCursor},         {IDC_WAIT, Qt::WaitCursor},         {IDC_CROSS, Qt::CrossCursor},
      {IDC_UPARROW, Qt::UpArrowCursor},     {IDC_SIZENWSE, Qt::SizeFDiagCursor}, {IDC_SIZENESW, Qt::SizeBDiagCursor},
      {IDC_SIZEWE, Qt::SizeHorCursor},      {IDC_SIZENS, Qt::SizeVerCursor},    {IDC_SIZEALL, Qt::SizeAllCursor},
      {IDC_NO, Qt::ForbiddenCursor},        {IDC_HAND, Qt::PointingHandCursor}, {IDC_APPSTARTING, Qt::BusyCursor},
  };
  // A system cursor's handle is its resource id cast to a pointer, as LoadCursorA returns it, so
  // comparing pointer values is enough.
  for (const Shape& s : kShapes)
    if (reinterpret_cast<HCURSOR>(const_cast<char*>(s.id)) == cursor) return s.shape;
  // IDC_ARROW has no row in the table and ends here, together with any handle the table does not
  // know.
  return Qt::ArrowCursor;
}

namespace {

// TrackMouseEvent's HOVER_DEFAULT.
constexpr DWORD kDefaultHoverMs = 400;

// The move or resize in progress; a null hwnd means there is none. The start point and frame stay
// fixed for the whole drag, and DragTo works out each new frame from them.
struct Drag {
  HWND hwnd = nullptr;
  int hit = HTNOWHERE;
  QPoint start;
  QRect frame;
};

// The press a second one is compared with. The default value matches no window, so resetting to it
// rules out a double click on the next press.
struct LastClick {
  HWND hwnd = nullptr;
  MouseButton button = MouseButton::kNone;
  DWORD time = 0;
  QPoint pos;
};

struct MouseState {
  // Screen coordinates, already held to the clip box where MouseInput stores them.
  QPoint cursor;
  // The window whose widget the mouse is over. It differs from `under` where
  // the message goes to another window than the one under the mouse (a
  // sizing frame over a child, HTTRANSPARENT): the cursor must show there.
  HWND over = nullptr;
  // The host took a resize on a press; the release of that press goes to the
  // host, and should it reach us, it is no click of any window's.
  bool hostSizing = false;
  // A count rather than a flag, so that a nested menu closing does not end the hold of the outer
  // one.
  int menuLoops = 0;  // popup menus running their loops
  bool clipped = false;
  // Holds the last pixels inside, not the exclusive edges of a RECT; it has meaning only while
  // `clipped` is set.
  QRect clip;
  HWND capture = nullptr;
  HWND under = nullptr;  // the window the mouse was last seen over
  HCURSOR shape = nullptr;
  // The cursor is drawn while this is zero or more, and hidden below zero.
  int showCount = 0;
  Drag drag;
  LastClick lastClick;
  // One timer serves all windows; ArmHover creates it on first use.
  QTimer* hover = nullptr;
};

// Allocated once and never deleted, so the state can still be used while static objects are being
// destroyed at exit.
MouseState& State() {
  static MouseState* state = new MouseState;
  return *state;
}

// QRect's right() and bottom() are the last pixels inside, so the result always lies in the box.
// std::clamp needs low <= high, which ClipCursor sees to when it stores the box.
QPoint Clip(QPoint p) {
  MouseState& s = State();
  if (!s.clipped) return p;
  return QPoint(std::clamp(p.x(), s.clip.left(), s.clip.right()), std::clamp(p.y(), s.clip.top(), s.clip.bottom()));
}

// The cast to WORD keeps the low 16 bits, so negative coordinates survive if the receiver reads
// them as signed: -5 travels as 0xFFFB.
LPARAM PackPoint(QPoint p) { return MAKELPARAM(static_cast<WORD>(p.x()), static_cast<WORD>(p.y())); }

// The buttons and keys held as the input arrives.
WPARAM MouseKeyFlags() {
  // GetAsyncKeyState reports a held key in the top bit of a SHORT, which makes the value negative.
  WPARAM flags = 0;
  if (GetAsyncKeyState(VK_LBUTTON) < 0) flags |= MK_LBUTTON;
  if (GetAsyncKeyState(VK_RBUTTON) < 0) flags |= MK_RBUTTON;
  if (GetAsyncKeyState(VK_MBUTTON) < 0) flags |= MK_MBUTTON;
  if (GetAsyncKeyState(VK_SHIFT) < 0) flags |= MK_SHIFT;
  if (GetAsyncKeyState(VK_CONTROL) < 0) flags |= MK_CONTROL;
  return flags;
}

// Zero means there is no key to record; MouseInput tests for it before calling SetKeyDown.
int ButtonKey(MouseButton b) {
  switch (b) {
    case MouseButton::kLeft: return VK_LBUTTON;
    case MouseButton::kRight: return VK_RBUTTON;
    case MouseButton::kMiddle: return VK_MBUTTON;
    default: return 0;
  }
}

// Relies on the down, up and double-click messages of a button being numbered in a row: 0x0201,
// 0x0202 and 0x0203 for the left one. Anything but left or right counts as the middle button, so
// MouseInput turns kNone away beforehand.
UINT ButtonMessage(MouseButton b, MouseAction a, bool dbl) {
  UINT base = b == MouseButton::kLeft ? WM_LBUTTONDOWN : b == MouseButton::kRight ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
  if (a == MouseAction::kUp) return base + 1;
  return dbl ? base + 2 : base;
}

// The program's own drawn cursors are tried before the system shapes. A negative show count or a
// null shape gives the blank cursor.
void ApplyCursorTo(Window* w) {
  MouseState& s = State();
  QCursor drawn;
  if (s.showCount >= 0 && ProgramCursor(s.shape, &drawn)) {
    w->widget->setCursor(drawn);
    return;
  }
  w->widget->setCursor(s.showCount < 0 || !s.shape ? Qt::BlankCursor : HostCursorShape(s.shape));
}

void ApplyCursor() {
  MouseState& s = State();
  HWND target = s.capture ? s.capture : s.under;
  if (Window* w = FindWindowRecord(target)) ApplyCursorTo(w);
  // With a capture only the capturing window's widget is set. Otherwise the widget physically
  // under the mouse needs the shape as well when the messages go to another window.
  if (s.capture || s.over == target) return;
  if (Window* w = FindWindowRecord(s.over)) ApplyCursorTo(w);
}

// Tracking ends with the leave, for hover as well as for WM_MOUSELEAVE: the program has to call
// TrackMouseEvent again to get another one.
void Leave(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  if (!w) return;
  if (w->trackFlags & TME_LEAVE) PostMessageA(hwnd, WM_MOUSELEAVE, 0, 0);
  w->trackFlags = 0;
}

// Starting a running QTimer restarts it. As MouseInput calls this on moves over a hover-tracked
// window, the hover comes only once the mouse has rested for hoverMs.
void ArmHover(Window* w) {
  MouseState& s = State();
  if (!s.hover) {
    s.hover = new QTimer;
    s.hover->setSingleShot(true);
    // The window is looked up when the timer fires, not when it was armed, so one that was left or
    // destroyed meanwhile gets no hover.
    QObject::connect(s.hover, &QTimer::timeout, [] {
      MouseState& st = State();
      Window* under = FindWindowRecord(st.under);
      if (!under || !(under->trackFlags & TME_HOVER)) return;
      // A hover is reported once per request.
      under->trackFlags &= ~TME_HOVER;
      QPoint client = st.cursor - ClientOrigin(under);
      PostMessageA(under->handle, WM_MOUSEHOVER, MouseKeyFlags(), PackPoint(client));
    });
  }
  s.hover->start(static_cast<int>(w->hoverMs));
}

void EnterWindow(HWND hwnd) {
  MouseState& s = State();
  if (s.under == hwnd) return;
  Leave(s.under);
  s.under = hwnd;
}

// Besides answering, this records the press for the next comparison, so it must run exactly once
// per press and not for moves or releases.
bool IsDoubleClick(HWND target, MouseButton button, QPoint p) {
  MouseState& s = State();
  DWORD now = MessageClockMs();
  LastClick& last = s.lastClick;
  // The second click must land in a box of SM_CXDOUBLECLK x SM_CYDOUBLECLK around the first.
  int slopX = GetSystemMetrics(SM_CXDOUBLECLK) / 2, slopY = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  // The DWORD subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 gives 32 ms.
  // Half the box size is allowed on either side, so a width of 4 accepts 2 pixels left or right.
  bool dbl = last.hwnd == target && last.button == button && now - last.time <= GetDoubleClickTime() &&
             std::abs(p.x() - last.pos.x()) <= slopX && std::abs(p.y() - last.pos.y()) <= slopY;
  Window* w = FindWindowRecord(target);
  // Without CS_DBLCLKS in its class the window gets a plain press, which is then recorded as a new
  // first click.
  dbl = dbl && w && (w->windowClass->style & CS_DBLCLKS);
  // A double click starts the count again: the third click is a plain one.
  last = dbl ? LastClick{} : LastClick{target, button, now, p};
  return dbl;
}

// The frame rectangle resized by the user, held to the window's limits as it
// gives them now (WM_GETMINMAXINFO); the edge being dragged gives way.
QRect WithinSizeLimits(HWND hwnd, QRect f, int hit) {
  MINMAXINFO info{};
  info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN)};
  info.ptMaxTrackSize = POINT{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
  SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  // The inner std::max keeps the clamp's bounds in order when the window answers with a maximum
  // below its minimum; the minimum then wins, so 200 and 100 give 200.
  int width = std::clamp<int>(f.width(), info.ptMinTrackSize.x, std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
  int height = std::clamp<int>(f.height(), info.ptMinTrackSize.y, std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
  bool left = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
  bool top = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
  // QRect's right() is left + width - 1, hence the + 1: with right at 299 and a width of 100, left
  // becomes 200 and the right edge stays put.
  if (left) f.setLeft(f.right() + 1 - width); else f.setWidth(width);
  if (top) f.setTop(f.bottom() + 1 - height); else f.setHeight(height);
  return f;
}

// The eight sizing codes are numbered in a row from HTLEFT to HTBOTTOMRIGHT.
bool IsSizingHit(LRESULT hit) { return hit >= HTLEFT && hit <= HTBOTTOMRIGHT; }

// A sizing frame drawn by the platform lies over the window's children: the
// top-level window answers for it first, and keeps the press when it answers
// with a sizing code.
LRESULT SizingFrameOverChild(HWND root, QPoint p) {
  // The geometry is tested first, so the top-level window is sent an extra WM_NCHITTEST only for
  // points on its sizing frame.
  if (SizingFrameHitOf(root, p) == HTNOWHERE) return HTNOWHERE;
  LRESULT hit = SendMessageA(root, WM_NCHITTEST, 0, PackPoint(p));
  return IsSizingHit(hit) ? hit : HTNOWHERE;
}

Qt::Edges EdgesOf(int hit) {
  switch (hit) {
    case HTLEFT: return Qt::LeftEdge;
    case HTRIGHT: return Qt::RightEdge;
    case HTTOP: return Qt::TopEdge;
    case HTBOTTOM: return Qt::BottomEdge;
    case HTTOPLEFT: return Qt::TopEdge | Qt::LeftEdge;
    case HTTOPRIGHT: return Qt::TopEdge | Qt::RightEdge;
    case HTBOTTOMLEFT: return Qt::BottomEdge | Qt::LeftEdge;
    case HTBOTTOMRIGHT: return Qt::BottomEdge | Qt::RightEdge;
    default: return {};
  }
}

SizingResponder& Responder() {
  static auto* responder = new SizingResponder;
  return *responder;
}

// Hands the user's resizing to the host, which follows the mouse with the
// window manager's own feedback; false when it cannot.
bool HostResizes(Window* w, int hit) {
  bool taken = false;
  // A responder that is set decides alone: when it declines, startSystemResize is not tried, and
  // BeginHostDrag goes on with its own drag.
  if (Responder()) {
    taken = Responder()(w->handle, hit);
  } else if (QWindow* window = w->widget->windowHandle()) {
    taken = window->startSystemResize(EdgesOf(hit));
  }
  if (taken) {
    State().hostSizing = true;
    // The release goes to the host and may never reach MouseInput, which would leave the button
    // recorded as held.
    SetKeyDown(VK_LBUTTON, false);
  }
  return taken;
}

void DragTo(QPoint p) {
  MouseState& s = State();
  Window* w = FindWindowRecord(s.drag.hwnd);
  if (!w) return;
  QPoint d = p - s.drag.start;
  // Starting from the original frame rather than the current one keeps the edge with the mouse
  // after a size limit has held it back.
  QRect f = s.drag.frame;
  switch (s.drag.hit) {
    case HTCAPTION: f.translate(d); break;
    case HTLEFT: f.setLeft(f.left() + d.x()); break;
    case HTRIGHT: f.setRight(f.right() + d.x()); break;
    case HTTOP: f.setTop(f.top() + d.y()); break;
    case HTBOTTOM: f.setBottom(f.bottom() + d.y()); break;
    case HTTOPLEFT: f.setTopLeft(f.topLeft() + d); break;
    case HTTOPRIGHT: f.setTopRight(f.topRight() + d); break;
    case HTBOTTOMLEFT: f.setBottomLeft(f.bottomLeft() + d); break;
    case HTBOTTOMRIGHT: f.setBottomRight(f.bottomRight() + d); break;
  }
  // An edge dragged past the opposite one gives a negative width or height, which is brought back
  // to the minimum here. A caption drag keeps its size and asks for no limits.
  if (s.drag.hit != HTCAPTION) f = WithinSizeLimits(s.drag.hwnd, f, s.drag.hit);
  MoveWindow(s.drag.hwnd, f.left(), f.top(), f.width(), f.height(), TRUE);
}

}  // namespace

int SizingFrameHit(DWORD style, bool restored, const RECT& window, POINT point, SIZE border) {
  // WS_CAPTION is made of two bits, so both must be set to count as a caption; a window with
  // WS_BORDER alone can still have this frame.
  if (!restored || !(style & WS_THICKFRAME) || (style & WS_CAPTION) == WS_CAPTION) return HTNOWHERE;
  if (point.x < window.left || point.x >= window.right || point.y < window.top || point.y >= window.bottom)
    return HTNOWHERE;
  // Per axis: which side the point is nearer (-1 the low one, 1 the high
  // one), and whether it lies in that side's band or only within corner reach.
  struct Side {
    int toward = 0;
    bool inBand = false;
  };
  auto side = [](LONG pos, LONG low, LONG high, LONG band) {
    LONG fromLow = pos - low, fromHigh = high - 1 - pos;
    LONG nearest = std::min(fromLow, fromHigh);
    Side s;
    // The corner reach can be wider than the band, so a point may lean toward a side without lying
    // in its band. A tie goes to the low side.
    if (nearest < std::max<LONG>(band, kSizingCornerReach)) s.toward = fromLow <= fromHigh ? -1 : 1;
    s.inBand = nearest < band;
    return s;
  };
  Side h = side(point.x, window.left, window.right, border.cx);
  Side v = side(point.y, window.top, window.bottom, border.cy);
  // One axis must be in its band; the other may then turn the edge into a corner from further off.
  if (!h.inBand && !v.inBand) return HTNOWHERE;
  static constexpr int kCodes[3][3] = {
      {HTTOPLEFT, HTTOP, HTTOPRIGHT},
      {HTLEFT, HTNOWHERE, HTRIGHT},
      {HTBOTTOMLEFT, HTBOTTOM, HTBOTTOMRIGHT},
  };
  // Shifts -1..1 to 0..2. A point in the top band and within reach of the right side has v.toward
  // -1 and h.toward 1, which picks kCodes[0][2], HTTOPRIGHT.
  return kCodes[v.toward + 1][h.toward + 1];
}

void SetSizingResponder(SizingResponder responder) { Responder() = std::move(responder); }

// Only a visible top-level window in its restored state can answer with a sizing code; children,
// maximized and minimized windows give HTNOWHERE.
int SizingFrameHitOf(HWND hwnd, QPoint screen) {
  Window* w = FindWindowRecord(hwnd);
  if (!w || w->parent || !(w->style & WS_VISIBLE)) return HTNOWHERE;
  RECT r;
  GetWindowRect(hwnd, &r);
  return SizingFrameHit(w->style, !w->maximized && !w->minimized, r, POINT{screen.x(), screen.y()},
                        SIZE{GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME)});
}

QPoint CursorScreenPos() { return State().cursor; }

void MouseInput(HWND host, QPoint screen, MouseButton button, MouseAction action) {
  MouseState& s = State();
  QPoint p = Clip(screen);
  s.cursor = p;
  // Recorded before any of the early returns, so the key state follows the button even when a drag
  // or a blocked window swallows the event.
  if (action != MouseAction::kMove && ButtonKey(button)) SetKeyDown(ButtonKey(button), action == MouseAction::kDown);
  if (DragLoopTakesMouse(p)) return;
  // The first button event after a host resize ends that state. Only a left release is swallowed;
  // a new press means the release never came here, and it is handled as usual.
  if (s.hostSizing && action != MouseAction::kMove) {
    s.hostSizing = false;
    if (action == MouseAction::kUp && button == MouseButton::kLeft) return;
  }
  // While a window is dragged, no other window gets mouse messages; just the left release ends the
  // drag.
  if (s.drag.hwnd) {
    if (action == MouseAction::kMove) DragTo(p);
    if (action == MouseAction::kUp && button == MouseButton::kLeft) {
      HWND dragged = s.drag.hwnd;
      // Cleared before the message is sent, so the handler of WM_EXITSIZEMOVE finds no drag in
      // progress.
      s.drag = Drag{};
      SendMessageA(dragged, WM_EXITSIZEMOVE, 0, 0);
    }
    return;
  }
  if (action != MouseAction::kMove && button == MouseButton::kNone) return;

  // A capturing window gets the input wherever the mouse is, without a hit test and as client
  // messages.
  HWND target = s.capture ? s.capture : host;
  if (!FindWindowRecord(target)) return;
  LRESULT hit = HTCLIENT;
  if (!s.capture) {
    s.over = host;
    HWND root = RootOf(target);
    LRESULT frame = root != target ? SizingFrameOverChild(root, p) : HTNOWHERE;
    if (frame != HTNOWHERE) {
      if (!FindWindowRecord(root)) return;
      target = root;
      hit = frame;
    }
    // HTTRANSPARENT hands the question to the parent, level by level. A top-level window has no
    // parent to pass it to, so its answer stands whatever it is.
    while (frame == HTNOWHERE) {
      hit = SendMessageA(target, WM_NCHITTEST, 0, PackPoint(p));
      Window* w = FindWindowRecord(target);
      if (!w) return;
      if (hit != HTTRANSPARENT || !w->parent) break;
      target = w->parent;
    }
  }
  if (InputBlocked(target)) {
    // Only a press does this, and only when the top-level window itself is disabled; moves over a
    // blocked window are dropped quietly.
    if (action == MouseAction::kDown && !IsWindowEnabled(RootOf(target))) ShowInputHolder(RootOf(target));
    return;
  }
  bool dbl = action == MouseAction::kDown && IsDoubleClick(target, button, p);
  UINT msg = action == MouseAction::kMove ? WM_MOUSEMOVE : ButtonMessage(button, action, dbl);
  if (!s.capture) {
    // `under` must be set before WM_SETCURSOR goes out, because a SetCursor call in its handler
    // applies the shape to that window.
    EnterWindow(target);
    SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(msg)));
    if (!FindWindowRecord(target)) return;
  }
  if (action == MouseAction::kDown) {
    HWND root = RootOf(target);
    Window* r = FindWindowRecord(root);
    if (root != GetActiveWindow() && r && !(r->exStyle & WS_EX_NOACTIVATE)) {
      LRESULT answer = SendMessageA(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root),
                                    MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(msg)));
      // The two "eat" answers drop the press after this step; MA_ACTIVATEANDEAT still activates
      // the window first.
      if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) SetActiveWindow(root);
      if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) return;
    }
  }
  // The activation messages may have destroyed the target, so its record is fetched anew.
  Window* w = FindWindowRecord(target);
  if (!w) return;
  if (action == MouseAction::kMove && (w->trackFlags & TME_HOVER)) ArmHover(w);
  if (hit == HTCLIENT) {
    QueueInputMessage(target, msg, MouseKeyFlags(), PackPoint(p - ClientOrigin(w)));
  } else {
    // The non-client messages parallel the client ones.
    QueueInputMessage(target, msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), PackPoint(p));
  }
}

void WheelInput(HWND host, QPoint screen, int delta) {
  State().cursor = Clip(screen);
  HWND focus = GetFocus();
  // The focus window takes the wheel only if it shares a top-level window with the host; otherwise
  // the window under the mouse gets it. Capture plays no part.
  HWND target = focus && RootOf(focus) == RootOf(host) ? focus : host;
  if (!FindWindowRecord(target) || InputBlocked(target)) return;
  // The signed delta sits in the high word, -120 as 0xFF88, and the point stays in screen
  // coordinates.
  QueueInputMessage(target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(MouseKeyFlags()), static_cast<WORD>(delta)),
                    PackPoint(State().cursor));
}

// Calls must come in pairs, one true and one false, or MouseLeft goes on ignoring leaves.
void SetMenuHoldsMouse(bool holds) { State().menuLoops += holds ? 1 : -1; }

void MouseLeft(HWND host) {
  MouseState& s = State();
  if (s.capture || s.drag.hwnd || s.menuLoops > 0) return;
  if (s.over && (s.over == host || IsChild(host, s.over))) s.over = nullptr;
  // If the mouse has already entered a window outside this host, `under` names that one, and a
  // late leave must not clear it.
  if (s.under && (s.under == host || IsChild(host, s.under))) {
    Leave(s.under);
    s.under = nullptr;
  }
}

void BeginHostDrag(HWND hwnd, int hit) {
  MouseState& s = State();
  HWND root = RootOf(hwnd);
  Window* w = FindWindowRecord(root);
  // The drag ends on a left release, so it may begin only while that button is held.
  if (!w || GetAsyncKeyState(VK_LBUTTON) >= 0 || w->maximized || w->minimized) return;
  if (hit != HTCAPTION && !IsSizingHit(hit)) return;
  // Only a sizing frame lets the user resize.
  if (hit != HTCAPTION && !(w->style & WS_THICKFRAME)) return;
  if (hit != HTCAPTION && HostResizes(w, hit)) return;
  if (!(w = FindWindowRecord(root))) return;
  // MouseInput sends the matching WM_EXITSIZEMOVE on release. The handler may destroy the window,
  // hence the lookup before the drag is stored.
  SendMessageA(root, WM_ENTERSIZEMOVE, 0, 0);
  if (!(w = FindWindowRecord(root))) return;
  s.drag = Drag{root, hit, s.cursor, w->widget->frameGeometry()};
}

// Drops the handles of the window and its descendants without sending WM_CAPTURECHANGED or
// WM_MOUSELEAVE. The parent links must still stand, as IsChild depends on them. The drag needs no
// child test, since BeginHostDrag stores a top-level window.
void ForgetWindowInput(HWND hwnd) {
  MouseState& s = State();
  if (s.capture == hwnd || IsChild(hwnd, s.capture)) s.capture = nullptr;
  if (s.under == hwnd || IsChild(hwnd, s.under)) s.under = nullptr;
  if (s.over == hwnd || IsChild(hwnd, s.over)) s.over = nullptr;
  if (s.drag.hwnd == hwnd) s.drag = Drag{};
  if (s.lastClick.hwnd == hwnd) s.lastClick = LastClick{};
}

void ResetPointer() {
  MouseState& s = State();
  s.cursor = QPoint();
  s.clipped = false;
  s.lastClick = LastClick{};
}

}  // namespace platform

using platform::State;

HWND SetCapture(HWND hwnd) {
  platform::MouseState& s = State();
  HWND old = s.capture;
  // An unknown handle leaves the current capture in place.
  if (!platform::FindWindowRecord(hwnd)) return old;
  // Stored before the message, so the old window's handler already sees the new capture.
  s.capture = hwnd;
  if (old && old != hwnd) SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  platform::MouseState& s = State();
  HWND old = s.capture;
  // Cleared first, so GetCapture returns null inside the WM_CAPTURECHANGED handler.
  s.capture = nullptr;
  if (old) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return platform::FindWindowRecord(State().capture) ? State().capture : nullptr; }

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  auto id = reinterpret_cast<uintptr_t>(name);
  // A name rather than a number: one of the program's own cursors.
  if (id > 0xFFFF) return platform::LoadProgramCursor(name);
  // System cursors are their own handles.
  if (instance || id < reinterpret_cast<uintptr_t>(IDC_ARROW) || id > reinterpret_cast<uintptr_t>(IDC_APPSTARTING))
    return nullptr;
  // An id in the range without a row in HostCursorShape still gets a handle and shows as the
  // arrow. The program's own handles start at 0x7FC0, above IDC_APPSTARTING at 0x7F8A, so the two
  // kinds cannot collide.
  return reinterpret_cast<HCURSOR>(const_cast<char*>(name));
}

HCURSOR SetCursor(HCURSOR cursor) {
  platform::MouseState& s = State();
  HCURSOR old = s.shape;
  s.shape = cursor;
  platform::ApplyCursor();
  return old;
}

HCURSOR GetCursor() { return State().shape; }

// Calls add up: after two hides it takes two shows to bring the cursor back.
int ShowCursor(BOOL show) {
  platform::MouseState& s = State();
  s.showCount += show ? 1 : -1;
  platform::ApplyCursor();
  return s.showCount;
}

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  QPoint p = State().cursor;
  *point = POINT{p.x(), p.y()};
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  QPoint p = platform::Clip(QPoint(x, y));
  // When RouteMouse takes the point, only the stored position changes; the host's cursor is not
  // moved.
  if (platform::desktop::RouteMouse(p.x(), p.y(), 0, 0)) {
    State().cursor = p;
    return TRUE;
  }
  QCursor::setPos(p);
  HWND under = WindowFromPoint(POINT{p.x(), p.y()});
  if (under) {
    // Runs the normal move path, so hit testing, WM_SETCURSOR and enter and leave tracking follow
    // the jump.
    platform::MouseInput(under, p, platform::MouseButton::kNone, platform::MouseAction::kMove);
  } else {
    // Off every window: the one the pointer was over is left, as a move off it leaves it.
    platform::MouseState& s = State();
    s.cursor = p;
    if (!s.capture) {
      platform::Leave(s.under);
      s.under = s.over = nullptr;
    }
  }
  return TRUE;
}

BOOL ClipCursor(LPCRECT rect) {
  platform::MouseState& s = State();
  s.clipped = rect != nullptr;
  if (rect) {
    // Edges given the wrong way round are taken in order, and an empty box
    // holds the pointer on its corner: the clamp never gets a low above its high.
    const LONG left = std::min(rect->left, rect->right), right = std::max(rect->left, rect->right);
    const LONG top = std::min(rect->top, rect->bottom), bottom = std::max(rect->top, rect->bottom);
    // Turns exclusive edges into last pixels: 0..100 becomes 0..99. For an empty 10..10 the
    // std::max gives 10 rather than 9.
    s.clip = QRect(QPoint(left, top), QPoint(std::max(left, right - 1), std::max(top, bottom - 1)));
    s.cursor = platform::Clip(s.cursor);
  }
  return TRUE;
}

BOOL GetClipCursor(LPRECT rect) {
  if (!rect) return FALSE;
  platform::MouseState& s = State();
  // With no clip set, the primary screen's area is reported. Adding width and height to the corner
  // restores the exclusive edges, so 0..99 comes back as 0..100.
  QRect r = s.clipped ? s.clip : QGuiApplication::primaryScreen()->geometry();
  *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  return TRUE;
}

UINT GetDoubleClickTime() { return static_cast<UINT>(QGuiApplication::styleHints()->mouseDoubleClickInterval()); }

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track) {
  if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) return FALSE;
  platform::Window* w = platform::FindWindowRecord(track->hwndTrack);
  if (!w) return FALSE;
  DWORD kinds = track->dwFlags & (TME_HOVER | TME_LEAVE);
  if (track->dwFlags & TME_CANCEL) {
    // A hover timer already running is left alone: when it fires it finds the flag gone and posts
    // nothing.
    w->trackFlags &= ~kinds;
    return TRUE;
  }
  w->trackFlags |= kinds;
  if (kinds & TME_HOVER) w->hoverMs = track->dwHoverTime == HOVER_DEFAULT ? platform::kDefaultHoverMs : track->dwHoverTime;
  if (State().under != track->hwndTrack) {
    // Not over the window now: the leave is reported at once.
    if (kinds & TME_LEAVE) platform::Leave(track->hwndTrack);
    // A hover requested alone stays in trackFlags, and MouseInput starts its timer once the mouse
    // moves over the window.
    return TRUE;
  }
  if (kinds & TME_HOVER) platform::ArmHover(w);
  return TRUE;
}

void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, ULONG_PTR) {
  using platform::MouseAction;
  using platform::MouseButton;
  // MOUSEEVENTF_ABSOLUTE spans the screen with 0..65535.
  constexpr qint64 kAbsoluteRange = 65536;
  QPoint p = State().cursor;
  if (flags & MOUSEEVENTF_ABSOLUTE) {
    QSize screen = QGuiApplication::primaryScreen()->size();
    // On a screen 1920 wide, 32768 gives 960 and 65535 gives 1919, the last column.
    p = QPoint(static_cast<int>(dx * static_cast<qint64>(screen.width()) / kAbsoluteRange),
               static_cast<int>(dy * static_cast<qint64>(screen.height()) / kAbsoluteRange));
  } else if (flags & MOUSEEVENTF_MOVE) {
    // The DWORDs carry signed steps; the cast brings 0xFFFFFFFB back to -5.
    p += QPoint(static_cast<LONG>(dx), static_cast<LONG>(dy));
  }
  p = platform::Clip(p);
  if (platform::desktop::RouteMouse(p.x(), p.y(), flags, data)) {
    State().cursor = p;
    return;
  }
  HWND capture = GetCapture();
  HWND host = capture ? capture : WindowFromPoint(POINT{p.x(), p.y()});
  State().cursor = p;
  if (!host) return;
  // The move goes first, so a press in the same call finds the pointer already at its new place.
  if (flags & (MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE)) platform::MouseInput(host, p, MouseButton::kNone, MouseAction::kMove);
  struct ButtonFlag {
    DWORD flag;
    MouseButton button;
    MouseAction action;
  };
  constexpr ButtonFlag kButtons[] = {
      {MOUSEEVENTF_LEFTDOWN, MouseButton::kLeft, MouseAction::kDown},
      {MOUSEEVENTF_LEFTUP, MouseButton::kLeft, MouseAction::kUp},
      {MOUSEEVENTF_RIGHTDOWN, MouseButton::kRight, MouseAction::kDown},
      {MOUSEEVENTF_RIGHTUP, MouseButton::kRight, MouseAction::kUp},
      {MOUSEEVENTF_MIDDLEDOWN, MouseButton::kMiddle, MouseAction::kDown},
      {MOUSEEVENTF_MIDDLEUP, MouseButton::kMiddle, MouseAction::kUp},
  };
  // For each button the table lists down before up, so both flags in one call make a whole click.
  for (const ButtonFlag& b : kButtons)
    if (flags & b.flag) platform::MouseInput(host, p, b.button, b.action);
  if (flags & MOUSEEVENTF_WHEEL) platform::WheelInput(host, p, static_cast<int>(data));
}
