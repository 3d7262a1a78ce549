// Window creation and destruction, the default window procedure, state and text.
#include <strings.h>

#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/win/desktop/desktop_client.h"
#include "platform/win/desktop/other_programs_filter.h"
#include "platform/win/input/input.h"
#include "platform/win/input/input_internal.h"
#include "platform/win/menu/menu.h"
#include "platform/win/menu/menu_keys.h"
#include "platform/win/window/message_queue.h"
#include "platform/win/window/messages.h"
#include "platform/win/window/paint.h"
#include "platform/win/text/text.h"
#include "platform/win/window/timer_internal.h"
#include "platform/win/window/window_system.h"
#include "platform/win/window/window_widget.h"

namespace platform {
namespace {

// Default-placed top-level windows step by 32 pixels and start over after eight, so the offsets
// run 0, 32, up to 224, then 0 again.
constexpr int kCascadeStep = 32;
constexpr int kCascadeSteps = 8;

// GUI thread only: the process of the other program whose message the
// window procedure running now handles; 0 for a message of ours.
DWORD gOtherProgramOfMessage = 0;

// Converts GBK bytes by way of UTF-16. The QString constructor copies the characters, so `u` may
// die at return; the length is passed explicitly, so no terminator is needed.
QString Utf16Of(const std::string& gbk) {
  std::u16string u = GbkToUtf16(gbk);
  return QString(reinterpret_cast<const QChar*>(u.data()), static_cast<qsizetype>(u.size()));
}

}  // namespace

// Switches only between the Window and Dialog types, so that a window gaining or losing an owner
// changes type while its other flags stay. A type such as Qt::Tool comes back untouched.
Qt::WindowFlags OwnedType(Qt::WindowFlags flags, bool owned) {
  const Qt::WindowType type = static_cast<Qt::WindowType>(int(flags & Qt::WindowType_Mask));
  if (type != Qt::Window && type != Qt::Dialog) return flags;
  return (flags & ~Qt::WindowType_Mask) | (owned ? Qt::Dialog : Qt::Window);
}

// Translates Win32 styles into the host window's flags. The type is settled first through
// OwnedType, and the frame, button, stacking and focus hints are added to it.
Qt::WindowFlags TopLevelFlags(DWORD style, DWORD exStyle, bool owned) {
  Qt::WindowFlags flags = OwnedType((exStyle & WS_EX_TOOLWINDOW) ? Qt::Tool : Qt::Window, owned);
  // WS_CAPTION is two bits, so it is compared as a whole: a popup with WS_BORDER alone still
  // counts as having no caption and becomes frameless.
  if ((style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION) flags |= Qt::FramelessWindowHint;
  // The title bar has the buttons the styles ask for; naming none would have
  // the host add them all, maximising a dialog of fixed size included.
  if ((style & WS_CAPTION) == WS_CAPTION) {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // WS_SYSMENU decides both the system menu and the close button; the other two buttons each
    // have a style of their own.
    flags.setFlag(Qt::WindowSystemMenuHint, style & WS_SYSMENU);
    flags.setFlag(Qt::WindowCloseButtonHint, style & WS_SYSMENU);
    flags.setFlag(Qt::WindowMinimizeButtonHint, style & WS_MINIMIZEBOX);
    flags.setFlag(Qt::WindowMaximizeButtonHint, style & WS_MAXIMIZEBOX);
  }
  if (exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  if (exStyle & WS_EX_NOACTIVATE) flags |= Qt::WindowDoesNotAcceptFocus;
  return flags;
}

namespace {

// A default x replaces y as well, and a default width replaces height as well, whatever was passed
// for them. On a 1920 by 1080 work area the default size is 1440 by 810. Negative sizes become 0.
QRect DefaultGeometry(int x, int y, int width, int height) {
  QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  static int cascade = 0;
  if (x == CW_USEDEFAULT) {
    int offset = kCascadeStep * (cascade++ % kCascadeSteps);
    x = screen.left() + offset;
    y = screen.top() + offset;
  }
  if (width == CW_USEDEFAULT) {
    width = screen.width() * 3 / 4;
    height = screen.height() * 3 / 4;
  }
  return QRect(x, y, std::max(width, 0), std::max(height, 0));
}

// WM_DESTROY goes to a window before its children, WM_NCDESTROY after them.
void SendDestroy(HWND hwnd) {
  // The procedure may destroy or change windows, so the record is looked up only after the call,
  // and the children are walked through a copy of the list.
  CallWindowProcedure(hwnd, WM_DESTROY, 0, 0);
  Window* w = FindWindowRecord(hwnd);
  if (!w) return;
  std::vector<HWND> children = w->children;
  for (HWND child : children) {
    // Marked before its message goes out, so a handler that calls DestroyWindow on this child is
    // refused instead of starting a second teardown.
    if (Window* c = FindWindowRecord(child)) c->destroying = true;
    SendDestroy(child);
  }
}

// Works from the leaves up: the children are finished completely, then this window gets its last
// message, and only then are its timers, queued messages, DCs and record dropped.
void SendNcDestroy(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  if (!w) return;
  // A copy is needed because each child erases itself from this list in the call below.
  std::vector<HWND> children = w->children;
  for (HWND child : children) SendNcDestroy(child);
  CallWindowProcedure(hwnd, WM_NCDESTROY, 0, 0);
  // The handler ran program code, so the pointer from before the call is not reused.
  w = FindWindowRecord(hwnd);
  if (!w) return;
  KillWindowTimers(hwnd);
  DiscardMessagesFor(hwnd);
  CloseWindowDCs(hwnd);
  // Balances the increment made in CreateWindowExA.
  w->windowClass->windows--;
  if (Window* parent = FindWindowRecord(w->parent)) std::erase(parent->children, hwnd);
  // Last, because it ends the life of `w`; after this the handle no longer finds a record.
  RemoveWindowRecord(hwnd);
}

// Inside an event handler the widget may still be on the call stack, so its deletion is put off to
// the event loop. It is detached first, so that it leaves its parent at once and is not deleted
// along with it in the meantime.
void Unlink(QWidget* widget) {
  widget->hide();
  if (WindowWidget::InEventHandler()) {
    widget->setParent(nullptr);
    widget->deleteLater();
  } else {
    delete widget;
  }
}

}  // namespace

// The way messages reach a window's procedure. A missing window, a null procedure or a refused
// message from another program all give 0, which a caller can't tell from a procedure that
// answered 0.
LRESULT CallWindowProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, DWORD otherProgram) {
  Window* w = FindWindowRecord(hwnd);
  if (!w || !w->proc) return 0;
  if (otherProgram && !TakesFromOtherProgram(hwnd, msg, wParam)) return 0;
  // Calls nest, so the outer value is kept and put back. If a handler for a message from process 7
  // triggers a call with 0, the inner procedure sees 0 and the outer one sees 7 again afterwards.
  const DWORD outer = std::exchange(gOtherProgramOfMessage, otherProgram);
  const LRESULT result = w->proc(hwnd, msg, wParam, lParam);
  gOtherProgramOfMessage = outer;
  return result;
}

}  // namespace platform

using platform::FindWindowRecord;
using platform::Window;

// Builds the record first, then the widget, then sends the creation messages, and shows the window
// last. Program code runs from WM_NCCREATE on and may destroy the window, so from there the handle
// is checked again before the record is used.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  if (!platform::OnGuiThread()) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return nullptr;
  }
  auto windowClass = platform::FindWindowClass(className);
  if (!windowClass) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return nullptr;
  }
  bool child = (style & WS_CHILD) != 0;
  Window* parentRecord = FindWindowRecord(parent);
  // A child needs a parent with a record here; a top-level window may name none.
  if (child && !parentRecord) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }

  auto record = std::make_unique<Window>();
  // Kept because `record` is moved into the window table below and is null from then on.
  Window* w = record.get();
  w->windowClass = windowClass;
  w->proc = windowClass->proc;
  // The window starts hidden whatever was asked. ShowWindow sets the bit at the end, and would
  // take the window for already shown if it were set here.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->instance = instance;
  w->extra.assign(windowClass->cbWndExtra, 0);
  // The two kinds of window part here: a child has `parent`, a top-level window leaves it null and
  // may have `owner`. The rest of the code tells them apart by `parent`. For a child the menu
  // argument carries the control id.
  if (child) {
    w->parent = parent;
    w->id = reinterpret_cast<LONG_PTR>(menu);
  } else {
    w->owner = platform::RootOf(parent);
  }
  // The handle must exist before the widgets, whose constructors take it.
  HWND hwnd = platform::AddWindowRecord(std::move(record));
  windowClass->windows++;

  QRect geometry;
  if (child) {
    // Cascading is for top-level windows; for a child each default value simply becomes 0.
    geometry = QRect(x == CW_USEDEFAULT ? 0 : x, y == CW_USEDEFAULT ? 0 : y,
                     width == CW_USEDEFAULT ? 0 : std::max(width, 0), height == CW_USEDEFAULT ? 0 : std::max(height, 0));
    w->border = platform::ChildBorder(style, exStyle);
    QWidget* host = parentRecord->widget;
    // A child with a border gets two widgets, an outer frame and the client area inside it.
    // OuterWidget gives the one to show, hide or stack.
    if (!w->border.isNull()) {
      w->frame = new platform::FrameWidget(hwnd, host);
      host = w->frame;
    }
    w->widget = new platform::WindowWidget(hwnd, host, Qt::Widget);
    // Qt shows a child it was never told to hide along with its parent: until
    // ShowWindow, the window stays hidden however its parent is shown.
    platform::OuterWidget(w)->hide();
    // A new child goes to the bottom of its siblings, as dialog controls stack in creation order.
    parentRecord->children.push_back(hwnd);
    platform::OuterWidget(w)->lower();
  } else {
    geometry = platform::DefaultGeometry(x, y, width, height);
    Window* owner = FindWindowRecord(w->owner);
    // Owned by a top-most window, it must not sink below its owner.
    if (owner && (owner->exStyle & WS_EX_TOPMOST)) w->exStyle = exStyle = exStyle | WS_EX_TOPMOST;
    // The owner's widget becomes the Qt parent, and the flags use the extended style as adjusted
    // just above.
    w->widget = new platform::WindowWidget(hwnd, owner ? owner->widget : nullptr, platform::TopLevelFlags(style, exStyle, owner != nullptr));
    // New windows go to the front of the list, so FindWindowA meets the newest first unless the
    // order has changed since.
    platform::TopLevelWindows().insert(platform::TopLevelWindows().begin(), hwnd);
  }
  const QPoint childArea = child ? platform::ChildAreaOffset(parentRecord) : QPoint();
  if (w->frame) {
    w->frame->setGeometry(geometry.translated(childArea));
    // The client widget is placed relative to its frame. With geometry at 10,20 sized 100 by 30
    // and a border of 2, removing the margins gives 12,22 sized 96 by 26, and the shift makes it
    // 2,2 with the same size.
    w->widget->setGeometry(geometry.marginsRemoved(w->border).translated(-geometry.topLeft()));
  } else {
    w->widget->setGeometry(geometry.translated(childArea));
  }
  platform::SyncBackingImage(w);

  if (!child) platform::ApplySizeLimits(w);

  // Filled by position, so height comes before width and y before x. The style is the one the
  // caller passed, WS_VISIBLE included, although the record does not hold that bit yet.
  CREATESTRUCTA cs{param, instance, menu, parent, geometry.height(), geometry.width(), geometry.y(), geometry.x(),
                   static_cast<LONG>(style), windowName, className, exStyle};
  // A zero answer cancels the creation. DefWindowProcA answers TRUE and stores the title here, so
  // a procedure that handles this message without passing it on has no initial title.
  if (!platform::CallWindowProcedure(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // QRect's right and bottom are inclusive, RECT's are not: x 10 and width 100 give right() 109
  // and a RECT right of 110.
  RECT calc{geometry.left(), geometry.top(), geometry.right() + 1, geometry.bottom() + 1};
  platform::CallWindowProcedure(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&calc));
  // Only -1 cancels at this point; 0, the default answer, goes on.
  if (platform::CallWindowProcedure(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  w = FindWindowRecord(hwnd);
  if (!w) return nullptr;
  platform::ReportGeometry(w);
  // ReportGeometry can end in program code, so the handle is checked once more.
  if (!FindWindowRecord(hwnd)) return nullptr;
  if (style & WS_MAXIMIZE) {
    ShowWindow(hwnd, (style & WS_VISIBLE) ? SW_MAXIMIZE : SW_HIDE);
  } else if (style & WS_MINIMIZE) {
    ShowWindow(hwnd, SW_SHOWMINNOACTIVE);
  } else if (style & WS_VISIBLE) {
    ShowWindow(hwnd, SW_SHOW);
  }
  // Handlers run by ShowWindow may have destroyed the window; the caller must not get a dead
  // handle.
  return FindWindowRecord(hwnd) ? hwnd : nullptr;
}

// Tears down owned windows, then focus and input state, then the window tree, and the widgets
// last. Child windows are not unlinked one by one: Qt deletes their widgets with the outer widget
// of this one.
BOOL DestroyWindow(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  // A second call for the same window, say from its WM_DESTROY handler, fails here; so does one
  // for a child that SendDestroy has already marked.
  if (!w || w->destroying) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  w->destroying = true;
  // Owned windows go first.
  for (HWND other : std::vector<HWND>(platform::TopLevelWindows())) {
    // Looked up for each entry of the copy, as destroying one window may have removed others
    // further along.
    Window* o = FindWindowRecord(other);
    if (o && o->owner == hwnd && !o->destroying) DestroyWindow(other);
  }
  platform::ForgetWindowFocus(hwnd);
  platform::ForgetWindowInput(hwnd);
  // Dropping focus and input may have run handlers, so the record is fetched again.
  w = FindWindowRecord(hwnd);
  if (!w) return TRUE;
  // Hidden without WM_SHOWWINDOW, as a window being destroyed is.
  w->style &= ~WS_VISIBLE;
  // Taken now because the record, through which the widget is found, is gone after SendNcDestroy.
  QWidget* widget = platform::OuterWidget(w);
  widget->hide();
  // Two full passes over the tree. For a parent P with children A and B, WM_DESTROY goes to P, A,
  // B and then WM_NCDESTROY to A, B, P, so every handler of the first pass can still reach its
  // children.
  platform::SendDestroy(hwnd);
  platform::SendNcDestroy(hwnd);
  platform::Unlink(widget);
  return TRUE;
}

// Calls the given procedure directly, as a subclass does with the one it replaced. The mark for a
// message from another program stays as the running call set it.
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// Every window on the way up through `parent` must have WS_VISIBLE, so a shown child of a hidden
// parent counts as hidden. Owners are not looked at. An unknown handle gives FALSE.
BOOL IsWindowVisible(HWND hwnd) {
  if (platform::desktop::IsForeign(hwnd)) return platform::desktop::Describe(hwnd).visible;
  for (Window* w = FindWindowRecord(hwnd); w; w = FindWindowRecord(w->parent)) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
    if (!w->parent) return TRUE;
  }
  return FALSE;
}

// Looks at the window's own bit only; a disabled parent does not make its children report
// disabled.
BOOL IsWindowEnabled(HWND hwnd) {
  if (platform::desktop::IsForeign(hwnd)) return platform::desktop::Describe(hwnd).enabled;
  Window* w = FindWindowRecord(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
  if (platform::desktop::IsForeign(hwnd)) return platform::desktop::Describe(hwnd).iconic;
  Window* w = FindWindowRecord(hwnd);
  return w && w->minimized ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  if (platform::desktop::IsForeign(hwnd)) return platform::desktop::Describe(hwnd).zoomed;
  Window* w = FindWindowRecord(hwnd);
  return w && w->maximized ? TRUE : FALSE;
}

// Starts from the window's parent, so a window is not its own child. Owner links are not followed.
BOOL IsChild(HWND parent, HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  while (w && w->parent) {
    if (w->parent == parent) return TRUE;
    w = FindWindowRecord(w->parent);
  }
  return FALSE;
}

namespace {

// The widget property that keeps where a frameless top-level window lay
// before it was maximised.
constexpr char kNormalGeometry[] = "kxNormalGeometry";

}  // namespace

// Returns whether the window was visible before, not whether the call worked. The style bits, the
// `maximized` and `minimized` flags and the widget change together here.
BOOL ShowWindow(HWND hwnd, int command) {
  if (platform::desktop::IsForeign(hwnd)) return platform::desktop::Show(hwnd, command);
  Window* w = FindWindowRecord(hwnd);
  if (!w) return FALSE;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  bool topLevel = !w->parent;
  if (command == SW_HIDE) {
    if (!wasVisible) return FALSE;
    // Sent while the window is still visible. If the handler destroys the window, the answer is
    // still TRUE, since it had been visible.
    platform::CallWindowProcedure(hwnd, WM_SHOWWINDOW, FALSE, 0);
    if (!(w = FindWindowRecord(hwnd))) return TRUE;
    w->style &= ~WS_VISIBLE;
    // The owner is activated while the program still has the focus: a window
    // manager hands it on within the program then, where once the window is
    // gone it would fall back to whichever window was focused before (another
    // program's, after an Alt+Tab) and refuse the program's later request.
    const bool handOn = topLevel && GetActiveWindow() == hwnd && w->owner && IsWindowVisible(w->owner);
    // Activation can run handlers too, hence the new lookup after it.
    if (handOn) SetActiveWindow(w->owner);
    if (!(w = FindWindowRecord(hwnd))) return TRUE;
    platform::OuterWidget(w)->hide();
    // Covers the cases the hand-over above left out, such as a hidden owner. Without an owner,
    // null is passed.
    if (topLevel && GetActiveWindow() == hwnd) SetActiveWindow(w->owner);
    return TRUE;
  }
  // Children are not activated by this function, nor is a window with WS_EX_NOACTIVATE; the
  // commands listed show a window and leave the active one alone.
  bool activate = topLevel && !(w->exStyle & WS_EX_NOACTIVATE) && command != SW_SHOWNA &&
                  command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE && command != SW_MINIMIZE;
  if (!wasVisible) {
    platform::CallWindowProcedure(hwnd, WM_SHOWWINDOW, TRUE, 0);
    if (!(w = FindWindowRecord(hwnd))) return FALSE;
    w->style |= WS_VISIBLE;
    // Nothing drawn before counts on a first showing: the whole surface is marked for painting and
    // erasing, and the border too if there is a frame widget.
    w->update = QRegion(0, 0, w->backing.width(), w->backing.height());
    w->eraseNeeded = true;
    w->ncPaintNeeded = w->frame != nullptr;
    platform::RequestDispatch();
  }
  // Qt reads this attribute when the widget is shown, so it has to be set before the calls below.
  w->widget->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
  if (topLevel) {
    switch (command) {
      case SW_MAXIMIZE:
        // Saved only on the way into the maximised state. A second SW_MAXIMIZE would otherwise
        // store the maximised rectangle as the normal one.
        if (!w->maximized) w->widget->setProperty(kNormalGeometry, w->widget->geometry());
        w->maximized = true;
        w->minimized = false;
        platform::ApplySizeLimits(w);
        w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        w->widget->showMaximized();
        // Without a window manager nothing carries the state out: a window
        // without the host's frame takes the work area itself, as one would.
        if (w->widget->windowFlags() & Qt::FramelessWindowHint)
          w->widget->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        break;
      case SW_MINIMIZE:
      case SW_SHOWMINIMIZED:
      case SW_SHOWMINNOACTIVE:
        w->minimized = true;
        w->style |= WS_MINIMIZE;
        w->widget->showMinimized();
        break;
      case SW_RESTORE:
      case SW_SHOWNORMAL:
        // Held to one size, it could not go back to its own.
        w->widget->setMinimumSize(0, 0);
        w->widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        {
          // Remembered before the flags are cleared, because both the return to the saved place
          // and the size limits below depend on it.
          const bool wasMaximized = w->maximized;
          w->maximized = w->minimized = false;
          w->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
          w->widget->showNormal();
          const QRect normal = w->widget->property(kNormalGeometry).toRect();
          if (wasMaximized && (w->widget->windowFlags() & Qt::FramelessWindowHint) && normal.isValid())
            w->widget->setGeometry(normal);
          // In its own size already, a window the user may not resize is held
          // to it again (coming back from maximised, the host resizes it first).
          if (!wasMaximized) platform::ApplySizeLimits(w);
        }
        break;
      default:
        w->widget->show();
    }
    // A window put on screen lands on top of the host's stacking.
    if (!(w->exStyle & WS_EX_TOPMOST)) platform::KeepTopmostOnTop();
  } else {
    platform::OuterWidget(w)->show();
  }
  // Comes after the widget is shown and uses only the handle, since `w` may not outlive the
  // handlers that activation runs.
  if (activate) SetActiveWindow(hwnd);
  return wasVisible ? TRUE : FALSE;
}

// Returns whether the window was disabled before. If the state already matches, it returns early
// and sends no WM_ENABLE: enabling an enabled window just gives FALSE.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = FindWindowRecord(hwnd);
  if (!w) return FALSE;
  bool wasDisabled = (w->style & WS_DISABLED) != 0;
  if (wasDisabled == !enable) return wasDisabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    // Keyboard input must not stay in a disabled window, so focus on it or on a descendant is
    // dropped. This happens after the bit is set and before WM_ENABLE.
    HWND focus = GetFocus();
    if (focus == hwnd || IsChild(hwnd, focus)) SetFocus(nullptr);
  }
  platform::CallWindowProcedure(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

namespace platform {
namespace {

// The cbWndExtra bytes: `size` bytes at a non-negative offset, all inside.
template <class T>
bool ReadExtra(Window* w, int index, T* value) {
  // The sign is tested before the cast to an unsigned type. With 8 extra bytes, a 4-byte value
  // fits at index 4 (4 + 4 = 8) but not at 5.
  if (index < 0 || static_cast<size_t>(index) + sizeof(T) > w->extra.size()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // Copied bytewise because the index need not be aligned for T.
  std::memcpy(value, &w->extra[index], sizeof(T));
  return true;
}

// ReadExtra does the range check, so the write after it stays inside. A failure returns 0, as does
// an old value of 0; only the failure sets the last error.
template <class T>
T ExchangeExtra(Window* w, int index, T value) {
  T old{};
  if (!ReadExtra(w, index, &old)) return 0;
  std::memcpy(&w->extra[index], &value, sizeof(T));
  return old;
}

Window* WindowForLong(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

}  // namespace
}  // namespace platform

// Indexes that match no named slot fall through to the extra bytes, where an unknown negative one
// is rejected with an error and 0.
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  if (platform::desktop::IsForeign(hwnd)) return platform::desktop::WindowLong(hwnd, index);
  Window* w = platform::WindowForLong(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    // One slot serves both kinds of window: the parent of a child, the owner of a top-level
    // window.
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    // Styles pass through the signed 32-bit LONG, so one with WS_POPUP, the top bit, comes back
    // negative.
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWL_USERDATA: return w->userData;
    case GWL_ID: return w->id;
  }
  LONG_PTR value = 0;
  platform::ReadExtra(w, index, &value);
  return value;
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  Window* w = platform::WindowForLong(hwnd);
  if (!w) return 0;
  if (index >= 0) return platform::ExchangeExtra(w, index, value);
  // Read before the change, as this is what the caller gets back.
  LONG_PTR old = GetWindowLongPtrA(hwnd, index);
  switch (index) {
    case GWL_WNDPROC:
      // Takes effect with the next message, since CallWindowProcedure reads the procedure from the
      // record at each call.
      w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWL_HINSTANCE:
      w->instance = reinterpret_cast<HINSTANCE>(value);
      break;
    case GWL_HWNDPARENT:
      platform::SetOwner(w, reinterpret_cast<HWND>(value));
      break;
    case GWL_STYLE: {
      // Visibility and enabling change through ShowWindow and EnableWindow only.
      DWORD keep = WS_VISIBLE | WS_DISABLED | WS_CHILD;
      // The kept bits come from the record and the others from the caller: a value written without
      // WS_VISIBLE leaves a visible window visible, and a child stays a child.
      w->style = (w->style & keep) | (static_cast<DWORD>(value) & ~keep);
      if (!w->parent) platform::ApplyTopLevelStyle(w);
      break;
    }
    case GWL_EXSTYLE:
      w->exStyle = static_cast<DWORD>(value);
      if (!w->parent) platform::ApplyTopLevelStyle(w);
      break;
    case GWL_USERDATA:
      w->userData = value;
      break;
    case GWL_ID:
      w->id = value;
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
  return old;
}

// The 32-bit forms address exactly four extra bytes.
LONG GetWindowLongA(HWND hwnd, int index) {
  if (index < 0) return static_cast<LONG>(GetWindowLongPtrA(hwnd, index));
  Window* w = platform::WindowForLong(hwnd);
  LONG value = 0;
  if (w) platform::ReadExtra(w, index, &value);
  return value;
}

// Negative indexes go to the named slots; others exchange four bytes, so two neighbouring LONGs
// can sit at offsets 0 and 4.
LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
  if (index < 0) return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value));
  Window* w = platform::WindowForLong(hwnd);
  return w ? platform::ExchangeExtra(w, index, value) : 0;
}

// Goes through the window procedure, so a control can react to its new text. Null is sent as an
// empty string.
BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

// The buffer is terminated before anything else, so it holds an empty string even if the procedure
// ignores WM_GETTEXT. The count returned leaves out the terminator.
int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  if (platform::desktop::IsForeign(hwnd)) {
    // Cut to the buffer, always terminated.
    const std::string text = platform::desktop::WindowText(hwnd);
    // One byte is left for the terminator: size 5 and an 8-byte text give 4 bytes copied.
    const size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
  }
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, size, reinterpret_cast<LPARAM>(buffer)));
}

// Counts bytes, not characters: with the default procedure a two-byte GBK character adds 2.
int GetWindowTextLengthA(HWND hwnd) {
  if (platform::desktop::IsForeign(hwnd)) return static_cast<int>(platform::desktop::WindowText(hwnd).size());
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// Searches this program's windows in list order, then other programs'. Windows being destroyed are
// passed over, and titles are compared byte for byte with the recorded text without sending a
// message.
HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
  for (HWND hwnd : platform::TopLevelWindows()) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || w->destroying) continue;
    if (className) {
      // An unregistered class gives null here, which matches no window of ours, so the search
      // moves on to other programs.
      auto wanted = platform::FindWindowClass(className);
      if (wanted != w->windowClass) continue;
    }
    if (windowName && w->text != windowName) continue;
    return hwnd;
  }
  return platform::desktop::FindForeignWindow(className, windowName);
}

namespace platform {
namespace {

// The record keeps the GBK bytes, which WM_GETTEXT hands back unchanged; only a top-level window
// also has a title for the host to show.
void SetText(Window* w, const char* text) {
  w->text = text ? text : "";
  if (!w->parent) w->widget->setWindowTitle(Utf16Of(w->text));
}

// The cursor over a sizing code of WM_NCHITTEST; null for other codes.
LPCSTR SizingCursor(int hit) {
  switch (hit) {
    case HTLEFT:
    case HTRIGHT: return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM: return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return IDC_SIZENESW;
    default: return nullptr;
  }
}

// Parents get the first say, from the outermost inwards, and TRUE from one of them ends the
// matter. Then come the sizing cursors, and after them the class cursor, which applies over the
// client area only.
LRESULT DefaultSetCursor(HWND hwnd, Window* w, WPARAM wParam, LPARAM lParam) {
  if (w->parent && SendMessageA(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
  if (LPCSTR sizing = SizingCursor(LOWORD(lParam))) {
    SetCursor(LoadCursorA(nullptr, sizing));
    return TRUE;
  }
  if (LOWORD(lParam) == HTCLIENT && w->windowClass->cursor) {
    SetCursor(w->windowClass->cursor);
    return TRUE;
  }
  // wParam names the window under the cursor. When a child has passed the message up, it differs
  // from `hwnd`, so the parent does not force the arrow on a child without a class cursor.
  if (LOWORD(lParam) == HTCLIENT && hwnd == reinterpret_cast<HWND>(wParam) && !w->parent) {
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  }
  return FALSE;
}

}  // namespace
}  // namespace platform

// The default answers, which other functions here rely on: creation, text, closing and activation
// all end up here when a procedure passes a message on. A handle without a record gets 0.
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = FindWindowRecord(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      if (cs && cs->lpszName) platform::SetText(w, cs->lpszName);
      return TRUE;
    }
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    // The pair clears the update region, so a window that paints nothing is not asked again and
    // again.
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return platform::EraseBackground(hwnd, reinterpret_cast<HDC>(wParam)) ? 1 : 0;
    case WM_SETTEXT:
      platform::SetText(w, reinterpret_cast<const char*>(lParam));
      return TRUE;
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<char*>(lParam);
      if (!buffer || wParam == 0) return 0;
      // wParam counts the terminator, so at most wParam - 1 bytes of text are copied.
      size_t n = std::min(w->text.size(), static_cast<size_t>(wParam) - 1);
      std::memcpy(buffer, w->text.data(), n);
      buffer[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    // Tests from the outside in: outside the window, sizing frame, menu bar, client area, and the
    // border for what is left. The point is in screen coordinates.
    case WM_NCHITTEST: {
      RECT r;
      GetWindowRect(hwnd, &r);
      int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return HTNOWHERE;
      if (int frame = platform::SizingFrameHitOf(hwnd, QPoint(x, y)); frame != HTNOWHERE) return frame;
      QPoint client = QPoint(x, y) - platform::ClientOrigin(w);
      // The menu bar lies above the client origin: with a height of 20, client y from -20 to -1 is
      // the menu.
      if (client.y() < 0 && client.y() >= -platform::MenuBarHeight(w)) return HTMENU;
      return QRect(QPoint(0, 0), platform::ClientSize(w)).contains(client) ? HTCLIENT : HTBORDER;
    }
    case WM_NCPAINT:
      platform::PaintDefaultFrame(hwnd);
      return 0;
    case WM_SETCURSOR:
      return platform::DefaultSetCursor(hwnd, w, wParam, lParam);
    case WM_MOUSEACTIVATE:
      // A child asks its parent first; a nonzero answer there stands.
      if (w->parent) {
        if (LRESULT answer = SendMessageA(w->parent, msg, wParam, lParam)) return answer;
      }
      return MA_ACTIVATE;
    case WM_MOUSEWHEEL:
      if (w->parent) return SendMessageA(w->parent, msg, wParam, lParam);
      return 0;
    case WM_RBUTTONUP: {
      // WM_RBUTTONUP carries client coordinates and WM_CONTEXTMENU screen ones. The cast to WORD
      // below keeps negative positions: -5 travels as 0xFFFB and GET_X_LPARAM reads it as -5.
      POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hwnd, &screen);
      SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
                   MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
      return 0;
    }
    case WM_CONTEXTMENU:
      if (w->parent) return SendMessageA(w->parent, msg, wParam, lParam);
      return 0;
    case WM_NCLBUTTONDOWN:
      platform::BeginHostDrag(hwnd, static_cast<int>(wParam));
      return 0;
    case WM_ACTIVATE:
      // Focus moves to the window only if it is not already inside, so a control that has the
      // focus keeps it.
      if (LOWORD(wParam) != WA_INACTIVE && !w->minimized) {
        HWND focus = GetFocus();
        if (focus != hwnd && !IsChild(hwnd, focus)) SetFocus(hwnd);
      }
      return 0;
    case WM_WINDOWPOSCHANGED:
      platform::ReportGeometry(w);
      return 0;
    case WM_SYSKEYDOWN:
      // Posted, so closing happens after this key message is done. A child does not react to
      // Alt+F4 itself.
      if (wParam == VK_F4 && !w->parent) PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      platform::DefaultMenuKey(hwnd, msg, wParam, lParam);
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      platform::DefaultMenuKey(hwnd, msg, wParam, lParam);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of the command are not part of its code: 0xF062 is handled as 0xF060,
      // SC_CLOSE.
      switch (wParam & 0xFFF0) {
        case SC_KEYMENU: platform::EnterMenuBar(hwnd, static_cast<char>(lParam)); break;
        // Sent as WM_CLOSE instead of destroying directly, so the window's procedure can ask the
        // user or refuse.
        case SC_CLOSE: SendMessageA(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
      }
      return 0;
  }
  return 0;
}

HWND GetDesktopWindow() { return platform::DesktopHandle(); }

// Meaningful only while a window procedure is running, as CallWindowProcedure restores the value
// on return.
BOOL InMessageFromOtherProgram() { return platform::gOtherProgramOfMessage != 0 ? TRUE : FALSE; }

DWORD OtherProgramOfMessage() { return platform::gOtherProgramOfMessage; }
