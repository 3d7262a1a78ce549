// Window geometry, coordinates, Z order and the window tree.
#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "platform/win/desktop/desktop_client.h"
#include "platform/win/window/messages.h"
#include "platform/win/window/window_system.h"
#include "platform/win/window/window_widget.h"

namespace platform {
namespace {

QRect ScreenRect() { return QGuiApplication::primaryScreen()->geometry(); }

// QRect::right() is left plus width minus one, while a RECT's right edge lies just outside, so
// both far edges come from the size: left 10 and width 5 give right 15, not 14.
RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// Picks the list that holds w's place in the Z order, front being the top. The choice goes by
// w->parent at the time of the call.
std::vector<HWND>& Siblings(Window* w) {
  Window* parent = FindWindowRecord(w->parent);
  return parent ? parent->children : TopLevelWindows();
}

// The windows w owns, directly or through others, top first.
std::vector<HWND> OwnedWindows(const Window* w) {
  std::vector<HWND> owned;
  for (HWND top : TopLevelWindows())
    if (OwnedBy(top, w->handle)) owned.push_back(top);
  return owned;
}

// Puts the windows a top-level window owns just above it in the Z order,
// keeping their order among themselves.
void StackOwnedAbove(Window* w) {
  // Collected before the removal, so the group keeps its order. With the list A B C and C owned by
  // A, the result is C A B. Only the list changes here, not the widgets' stacking.
  std::vector<HWND> owned = OwnedWindows(w);
  if (owned.empty()) return;
  std::vector<HWND>& list = TopLevelWindows();
  std::erase_if(list, [&](HWND h) { return std::find(owned.begin(), owned.end(), h) != owned.end(); });
  list.insert(std::find(list.begin(), list.end(), w->handle), owned.begin(), owned.end());
}

// A top-level window and the windows it owns share the top-most state: the
// owned ones must never sink below their owner.
void SetTopmost(Window* w, bool on) {
  if (w->parent) return;
  if (((w->exStyle & WS_EX_TOPMOST) != 0) != on) {
    w->exStyle = on ? (w->exStyle | WS_EX_TOPMOST) : (w->exStyle & ~WS_EX_TOPMOST);
    QWidget* widget = w->widget;
    const Qt::WindowFlags flags = widget->windowFlags().setFlag(Qt::WindowStaysOnTopHint, on);
    if (widget->parentWidget() && widget->windowHandle()) {
      // An owned window takes the hint through its host window. QWidget::setWindowFlags would
      // set its widget's parent again (to the owner's widget it already has), and Qt then marks
      // the owner as holding the texture children of the owned window (a web page's view): the
      // owner would no longer repaint what its host window exposes, so a closed menu's or a
      // passing window's pixels would stay on it.
      widget->overrideWindowFlags(flags);
      widget->windowHandle()->setFlags(flags);
    } else {
      bool shown = widget->isVisible();
      widget->setWindowFlags(flags);
      // Changing a window flag hides the widget.
      if (shown) widget->show();
    }
  }
  // Recurses into directly owned windows whose state differs. The loop walks a copy, so it stays
  // valid if showing a widget changes the list.
  for (HWND top : std::vector<HWND>(TopLevelWindows())) {
    Window* o = FindWindowRecord(top);
    if (o && o->owner == w->handle && ((o->exStyle & WS_EX_TOPMOST) != 0) != on) SetTopmost(o, on);
  }
}

// Moves hwnd in its sibling list and in Qt's stacking: to the top, the bottom
// or just below `after`.
void Restack(Window* w, HWND after) {
  std::vector<HWND>& list = Siblings(w);
  std::erase(list, w->handle);
  if (after == HWND_BOTTOM) {
    list.push_back(w->handle);
    OuterWidget(w)->lower();
    if (!w->parent) StackOwnedAbove(w);
    return;
  }
  Window* a = FindWindowRecord(after);
  auto at = a ? std::find(list.begin(), list.end(), after) : list.end();
  // A value with no window record, or a window outside this sibling list, means the top.
  if (!a || at == list.end()) {
    if (w->frame) {
      list.insert(list.begin(), w->handle);
      w->frame->raise();
    } else if (w->parent) {
      list.insert(list.begin(), w->handle);
      w->widget->RaiseInStack();
    } else {
      BringToTop(w);
    }
    return;
  }
  // Later in the list is lower on the screen: moving C after A in A B C first leaves A B, then
  // gives A C B.
  list.insert(at + 1, w->handle);
  OuterWidget(w)->stackUnder(OuterWidget(a));
  if (!w->parent) StackOwnedAbove(w);
}

}  // namespace

// A child's frame, where there is one, holds the border and has w->widget inside it. Position and
// stacking go by the outer widget, the client area by w->widget.
QWidget* OuterWidget(const Window* w) { return w->frame ? w->frame : w->widget; }

// Climbs through the owners, so an indirect owner counts too. The climb needs owner links without
// loops, which SetOwner sees to.
bool OwnedBy(HWND hwnd, HWND owner) {
  for (Window* w = FindWindowRecord(hwnd); w && w->owner; w = FindWindowRecord(w->owner))
    if (w->owner == owner) return true;
  return false;
}

// Updates the list first, then raises widgets from the bottom up, since each raise goes over the
// ones before: the window, its owned windows, its Qt dialogs, the top-most windows, and last the
// waiting Qt box.
void BringToTop(Window* w) {
  std::vector<HWND>& list = TopLevelWindows();
  std::erase(list, w->handle);
  list.insert(list.begin(), w->handle);
  StackOwnedAbove(w);
  w->widget->RaiseInStack();
  std::vector<HWND> owned = OwnedWindows(w);
  // The list is top first, so it is raised in reverse: for D E, E is raised and then D, which ends
  // on top.
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    Window* o = FindWindowRecord(*it);
    if (o && o->widget->isVisible()) o->widget->RaiseInStack();
  }
  // Qt's own dialogs over the window (message boxes, file dialogs) too.
  for (QWidget* c : w->widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (c->isWindow() && c->isVisible() && !dynamic_cast<WindowWidget*>(c)) RaiseHostWindow(c);
  if (!(w->exStyle & WS_EX_TOPMOST)) KeepTopmostOnTop();
  if (QWidget* box = WaitingQtBox()) RaiseHostWindow(box);
}

void KeepTopmostOnTop() {
  const auto topmost = [](HWND h) {
    const Window* t = FindWindowRecord(h);
    return t && (t->exStyle & WS_EX_TOPMOST);
  };
  std::vector<HWND>& list = TopLevelWindows();
  // Moves the top-most windows to the front while both groups keep their inner order: with T1 and
  // T2 top-most, A T1 B T2 becomes T1 T2 A B.
  std::stable_partition(list.begin(), list.end(), topmost);
  // Bottom first, so that they keep their order among themselves.
  const std::vector<HWND> order(list.begin(), std::find_if_not(list.begin(), list.end(), topmost));
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Window* t = FindWindowRecord(*it);
    if (t && t->widget->isVisible()) t->widget->RaiseInStack();
  }
}

void SetOwner(Window* w, HWND owner) {
  if (w->parent) return;
  HWND root = RootOf(owner);
  // Refuses w as its own owner and an owner that w already owns, because OwnedBy would never come
  // to an end on such a loop.
  if (root == w->handle || OwnedBy(root, w->handle)) return;
  w->owner = root;
  Window* o = FindWindowRecord(root);
  QWidget* parent = o ? o->widget : nullptr;
  const Qt::WindowFlags flags = OwnedType(w->widget->windowFlags(), o != nullptr);
  if (w->widget->parentWidget() != parent || w->widget->windowFlags() != flags) {
    bool shown = w->widget->isVisible();
    QRect geometry = w->widget->geometry();
    w->widget->setParent(parent, flags);
    w->widget->setGeometry(geometry);
    // Reparenting hides the widget.
    if (shown) w->widget->show();
  }
  if (o && (o->exStyle & WS_EX_TOPMOST)) SetTopmost(w, true);
}

// The edges add up when several styles are set: with WS_BORDER at 1 pixel and WS_EX_CLIENTEDGE at
// 2, each side gets 3.
QMargins ChildBorder(DWORD style, DWORD exStyle) {
  int width = 0;
  if (style & WS_BORDER) width += GetSystemMetrics(SM_CXBORDER);
  if (exStyle & WS_EX_STATICEDGE) width += GetSystemMetrics(SM_CXBORDER);
  if (exStyle & WS_EX_CLIENTEDGE) width += GetSystemMetrics(SM_CXEDGE);
  if (exStyle & WS_EX_DLGMODALFRAME) width += GetSystemMetrics(SM_CXDLGFRAME);
  return QMargins(width, width, width, width);
}

int MenuBarHeight(const Window* w) { return w->menuBar ? w->menuBar->height() : 0; }

// The menu bar lies inside the parent's widget, so client coordinates start below it: under a bar
// of 20 pixels, client y 0 is widget y 20.
QPoint ChildAreaOffset(const Window* parent) { return QPoint(0, parent ? MenuBarHeight(parent) : 0); }

// When dy is the change in the menu bar's height, the children keep their client positions, since
// ClientPosition subtracts that height again.
void ShiftChildren(Window* parent, int dy) {
  if (!dy) return;
  for (HWND child : parent->children) {
    if (Window* c = FindWindowRecord(child)) OuterWidget(c)->move(OuterWidget(c)->pos() + QPoint(0, dy));
  }
}

QSize ClientSize(const Window* w) {
  return (w->widget->size() - QSize(0, MenuBarHeight(w))).expandedTo(QSize(0, 0));
}

QPoint ClientOrigin(const Window* w) { return w->widget->mapToGlobal(QPoint(0, MenuBarHeight(w))); }

// Gives screen coordinates for a top-level window and the parent's client coordinates for a child.
// An outer widget at (5, 30) with a 2 pixel border, under a 20 pixel menu bar, gives (7, 12).
QPoint ClientPosition(const Window* w) {
  if (!w->parent) return w->widget->geometry().topLeft() + QPoint(0, MenuBarHeight(w));
  return OuterWidget(w)->pos() - ChildAreaOffset(FindWindowRecord(w->parent)) +
         QPoint(w->border.left(), w->border.top());
}

void ReportGeometry(Window* w) {
  HWND hwnd = w->handle;
  QSize size = ClientSize(w);
  QPoint pos = ClientPosition(w);
  if (size != w->reportedSize) {
    // Stored before the message goes out, so that a handler that leads back here does not get the
    // same size reported again.
    w->reportedSize = size;
    WPARAM kind = w->minimized ? SIZE_MINIMIZED : w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
    SendMessageA(hwnd, WM_SIZE, kind, MAKELPARAM(static_cast<WORD>(size.width()), static_cast<WORD>(size.height())));
    // The handler may destroy the window, which would leave w dangling, so the record is looked up
    // again by handle.
    if (!(w = FindWindowRecord(hwnd))) return;
  }
  if (!w->moveReported || pos != w->reportedPos) {
    w->moveReported = true;
    w->reportedPos = pos;
    // Only the low 16 bits of each coordinate are sent: x = -8 goes as 0xFFF8, and a handler has
    // to read it back as signed.
    SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(pos.x()), static_cast<WORD>(pos.y())));
  }
}

}  // namespace platform

using platform::FindWindowRecord;
using platform::Window;

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  if (!rect) return FALSE;
  if (platform::desktop::IsForeign(hwnd)) return platform::desktop::WindowRect(hwnd, rect, true);
  if (hwnd == platform::DesktopHandle()) {
    QRect s = platform::ScreenRect();
    *rect = RECT{0, 0, s.width(), s.height()};
    return TRUE;
  }
  Window* w = FindWindowRecord(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  QSize size = platform::ClientSize(w);
  *rect = RECT{0, 0, size.width(), size.height()};
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  if (!rect) return FALSE;
  if (platform::desktop::IsForeign(hwnd)) return platform::desktop::WindowRect(hwnd, rect, false);
  if (hwnd == platform::DesktopHandle()) {
    *rect = platform::ToRect(platform::ScreenRect());
    return TRUE;
  }
  Window* w = FindWindowRecord(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // A top-level window counts with its host frame. A child's geometry is relative to its parent,
  // so its outer widget is mapped to the screen instead.
  if (!w->parent) {
    *rect = platform::ToRect(w->widget->frameGeometry());
    return TRUE;
  }
  QWidget* outer = platform::OuterWidget(w);
  *rect = platform::ToRect(QRect(outer->mapToGlobal(QPoint(0, 0)), outer->size()));
  return TRUE;
}

// A handle without a record stands for the screen, with origin (0, 0). From a window at (100, 50)
// to one at (30, 20) the offset is (70, 30), so (5, 5) becomes (75, 35).
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  QPoint offset;
  Window* f = FindWindowRecord(from);
  Window* t = FindWindowRecord(to);
  if (f) offset += platform::ClientOrigin(f);
  if (t) offset -= platform::ClientOrigin(t);
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += offset.x();
    points[i].y += offset.y();
  }
  return MAKELONG(static_cast<WORD>(offset.x()), static_cast<WORD>(offset.y()));
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  // Checked here because MapWindowPoints would take an unknown handle for the screen and report no
  // failure.
  if (!FindWindowRecord(hwnd) || !point) return FALSE;
  MapWindowPoints(hwnd, nullptr, point, 1);
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  if (!FindWindowRecord(hwnd) || !point) return FALSE;
  MapWindowPoints(nullptr, hwnd, point, 1);
  return TRUE;
}

namespace platform {
namespace {

// Children are kept top first, so the first visible one that contains the point wins, border
// included, and the search goes on inside it. With no such child, hwnd itself is the answer.
HWND ChildAt(HWND hwnd, QPoint screen) {
  Window* w = FindWindowRecord(hwnd);
  if (!w) return nullptr;
  for (HWND child : w->children) {
    Window* c = FindWindowRecord(child);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    QWidget* outer = OuterWidget(c);
    if (QRect(outer->mapToGlobal(QPoint(0, 0)), outer->size()).contains(screen)) return ChildAt(child, screen);
  }
  return hwnd;
}

}  // namespace
}  // namespace platform

HWND WindowFromPoint(POINT point) {
  QPoint p(point.x, point.y);
  for (HWND top : platform::TopLevelWindows()) {
    Window* w = FindWindowRecord(top);
    if (w && (w->style & WS_VISIBLE) && w->widget->frameGeometry().contains(p)) return platform::ChildAt(top, p);
  }
  return nullptr;
}

// Announces the change, places, restacks, shows or hides, activates, then announces the result.
// Program code run on the way can destroy the window, so w is looked up again by handle between
// these steps.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = FindWindowRecord(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
  // The handler gets a pointer to pos and may change it; position and size are read from pos
  // afterwards, not from the arguments.
  SendMessageA(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  if (!(w = FindWindowRecord(hwnd))) return FALSE;

  if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
    QRect client = w->widget->geometry();
    const QPoint childArea = platform::ChildAreaOffset(FindWindowRecord(w->parent));
    // Brings the outer rectangle into the coordinates of x and y: the parent's client area for a
    // child, the screen otherwise. What SWP_NOMOVE or SWP_NOSIZE excludes keeps its value from
    // here.
    QRect frame = w->parent ? platform::OuterWidget(w)->geometry().translated(-childArea) : w->widget->frameGeometry();
    QMargins margins = w->parent ? w->border
                                 : QMargins(client.left() - frame.left(), client.top() - frame.top(),
                                            frame.right() - client.right(), frame.bottom() - client.bottom());
    if (!(flags & SWP_NOMOVE)) frame.moveTo(pos.x, pos.y);
    if (!(flags & SWP_NOSIZE)) frame.setSize(QSize(std::max(pos.cx, 0), std::max(pos.cy, 0)));
    // The size asked for includes the border or frame, the widget's does not: 200 by 100 with
    // margins of 8 left, right and below and 30 above leaves 184 by 62.
    QRect target = frame.marginsRemoved(margins);
    target.setSize(target.size().expandedTo(QSize(0, 0)));
    w->applyingGeometry = true;
    // The program's own placement is not held to the limits of user sizing.
    if (!w->parent) {
      w->widget->setMinimumSize(0, 0);
      w->widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    if (w->frame) {
      w->frame->setGeometry(frame.translated(childArea));
      w->widget->setGeometry(QRect(QPoint(w->border.left(), w->border.top()), target.size()));
    } else if (w->parent) {
      w->widget->setGeometry(target.translated(childArea));
    } else {
      // A top-level widget moves by its frame and sizes by its client area.
      const QRect before = w->widget->geometry();
      w->widget->move(frame.topLeft());
      w->widget->resize(target.size());
      // A widget that believes it is there already may have a state change on
      // its way from the host (a restore just asked for): the host is told the
      // placement all the same, so that it comes after that change.
      if (w->widget->geometry() == before && !w->maximized && !w->minimized && w->widget->windowHandle())
        w->widget->windowHandle()->setGeometry(before);
    }
    w->applyingGeometry = false;
    platform::SyncBackingImage(w);
    if (!w->parent) platform::ApplySizeLimits(w);
    if (!(w = FindWindowRecord(hwnd))) return FALSE;
  }
  if (!(flags & SWP_NOZORDER)) {
    if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
      // The state is set before the restacking because BringToTop reads it: a window that loses it
      // lands above the ordinary windows but under the top-most ones.
      platform::SetTopmost(w, insertAfter == HWND_TOPMOST);
      platform::Restack(w, HWND_TOP);
    } else {
      platform::Restack(w, insertAfter);
    }
  }
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  if (!(flags & SWP_NOACTIVATE) && !(flags & SWP_HIDEWINDOW) && (w = FindWindowRecord(hwnd)) && !w->parent &&
      (w->style & WS_VISIBLE)) {
    SetActiveWindow(hwnd);
  }
  if (!(w = FindWindowRecord(hwnd))) return TRUE;
  SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) {
  if (platform::desktop::IsForeign(hwnd)) return platform::desktop::Act(hwnd, platform::desktop::Action::kBringToTop, 0) != 0;
  platform::desktop::StopFollowing();
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

HWND GetParent(HWND hwnd) {
  if (platform::desktop::IsForeign(hwnd)) return platform::desktop::Describe(hwnd).parent;
  Window* w = FindWindowRecord(hwnd);
  if (!w) return nullptr;
  // A top-level window reports its owner, so a non-null result does not prove that hwnd is a
  // child.
  return w->parent ? w->parent : w->owner;
}

// A null newParent makes hwnd a top-level window. A window inside hwnd is refused, as it would
// close a loop in the tree. The place on the screen is kept.
HWND SetParent(HWND hwnd, HWND newParent) {
  Window* w = FindWindowRecord(hwnd);
  Window* p = FindWindowRecord(newParent);
  // A bordered child keeps its frame, so it stays a child.
  if (!w || (newParent && !p) || hwnd == newParent || IsChild(hwnd, newParent) || (!p && w->frame)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HWND old = w->parent ? w->parent : platform::DesktopHandle();
  // Done while w->parent still names the old parent, since Siblings chooses the list by it.
  std::erase(platform::Siblings(w), hwnd);
  QWidget* outer = platform::OuterWidget(w);
  QPoint screenPos = outer->mapToGlobal(QPoint(0, 0));
  bool shown = (w->style & WS_VISIBLE) != 0;
  if (p) {
    w->parent = newParent;
    w->owner = nullptr;
    w->style = (w->style | WS_CHILD) & ~WS_POPUP;
    p->children.insert(p->children.begin(), hwnd);
    outer->setParent(p->widget, Qt::Widget);
    outer->move(p->widget->mapFromGlobal(screenPos));
  } else {
    w->parent = nullptr;
    w->style &= ~WS_CHILD;
    platform::TopLevelWindows().insert(platform::TopLevelWindows().begin(), hwnd);
    outer->setParent(nullptr, Qt::Window | Qt::FramelessWindowHint);
    outer->move(screenPos);
  }
  if (p) {
    outer->raise();
  } else {
    w->widget->RaiseInStack();
  }
  // Reparenting hides a widget, but one never hidden explicitly would show
  // again with a parent not shown yet.
  if (shown) {
    outer->show();
  } else {
    outer->hide();
  }
  return old;
}

HWND GetWindow(HWND hwnd, UINT command) {
  if (platform::desktop::IsForeign(hwnd)) return platform::desktop::Relate(hwnd, platform::desktop::Relative::kWindow, command);
  Window* w = FindWindowRecord(hwnd);
  if (!w) return nullptr;
  switch (command) {
    case GW_CHILD:
      return w->children.empty() ? nullptr : w->children.front();
    case GW_OWNER:
      return w->owner;
  }
  std::vector<HWND>& list = platform::Siblings(w);
  auto at = std::find(list.begin(), list.end(), hwnd);
  switch (command) {
    case GW_HWNDFIRST: return list.front();
    case GW_HWNDLAST: return list.back();
    // Next is the window below: in the list A B C, B has C as next and A as previous, and the ends
    // give null.
    case GW_HWNDNEXT: return (at == list.end() || at + 1 == list.end()) ? nullptr : *(at + 1);
    case GW_HWNDPREV: return (at == list.begin() || at == list.end()) ? nullptr : *(at - 1);
  }
  return nullptr;
}

HWND GetDlgItem(HWND parent, int id) {
  if (platform::desktop::IsForeign(parent)) return platform::desktop::Relate(parent, platform::desktop::Relative::kDialogItem, id);
  Window* w = FindWindowRecord(parent);
  if (!w) return nullptr;
  // Looks at direct children only. When several share an id, the one highest in the Z order is
  // returned.
  for (HWND child : w->children) {
    Window* c = FindWindowRecord(child);
    if (c && c->id == id) return child;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = FindWindowRecord(hwnd);
  return w && w->parent ? static_cast<int>(w->id) : 0;
}
