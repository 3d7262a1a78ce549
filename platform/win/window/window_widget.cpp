#include "platform/win/window/window_widget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "platform/win/desktop/desktop_registry.h"
#include "platform/win/input/input.h"
#include "platform/win/input/input_internal.h"
#include "platform/win/menu/menu_keys.h"
#include "platform/win/window/messages.h"
#include "platform/win/text/text.h"
#include "platform/win/window/window_system.h"

namespace platform {
namespace {

int gEventDepth = 0;

// Whether the host's keyboard focus was last in one of the program's windows,
// whose keys all come through the input path.
bool gHostFocusOurs = false;

// A top-level widget gained or lost the host's activation. When the focus
// crossed into or out of the program's windows (Alt+Tab, the window
// manager's own keys, a dialog of Qt's), key-ups went elsewhere meanwhile.
void HostActivationChanged() {
  bool ours = dynamic_cast<WindowWidget*>(QApplication::activeWindow()) != nullptr;
  if (ours == gHostFocusOurs) return;
  gHostFocusOurs = ours;
  if (!ours) HostFocusLeftProgram();
  ReadKeysFromHost();
  MenuKeysInterrupted();
}

MouseButton ButtonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return MouseButton::kLeft;
    case Qt::RightButton: return MouseButton::kRight;
    case Qt::MiddleButton: return MouseButton::kMiddle;
    default: return MouseButton::kNone;
  }
}

std::string GbkOf(const QString& s) {
  return Utf16ToGbk(std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()), s.size()));
}

// Text a key types, when the host reports one that is not a control character.
std::string PrintableText(const QString& text) {
  if (text.isEmpty()) return {};
  for (QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return {};
  return GbkOf(text);
}

}  // namespace

void WindowPartWidget::PlaceEvent(QEvent* e) {
  switch (e->type()) {
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
    case QEvent::ParentChange: break;
    default: return;
  }
  Window* w = FindWindowRecord(hwnd_);
  if (!w || OuterWidget(w) != this) return;
  if (w->sharedIn && w->sharedIn != w->parent) LeaveParentImage(w);
  if (Window* parent = FindWindowRecord(w->parent)) ArrangeChildImages(parent);
}

void ReadKeysFromHost() {
  // Without a display there is no keyboard to ask, and nothing held.
  static const bool keyboard = QGuiApplication::platformName() != u"offscreen";
  SyncKeysWithHost(keyboard ? QGuiApplication::queryKeyboardModifiers() : Qt::NoModifier);
}

WindowPartWidget::WindowPartWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), hwnd_(hwnd) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
}

void WindowPartWidget::mousePressEvent(QMouseEvent* e) {
  if (desktop::UserInputBlocked()) return;
  FollowHostModifiers(e->modifiers());
  MouseInput(hwnd_, e->globalPosition().toPoint(), ButtonOf(e->button()), MouseAction::kDown);
}
// Double clicks are recognised on the input path, for real and synthetic clicks alike.
void WindowPartWidget::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }
void WindowPartWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (desktop::UserInputBlocked()) return;
  MouseInput(hwnd_, e->globalPosition().toPoint(), ButtonOf(e->button()), MouseAction::kUp);
}
void WindowPartWidget::mouseMoveEvent(QMouseEvent* e) {
  if (desktop::UserInputBlocked()) return;
  MouseInput(hwnd_, e->globalPosition().toPoint(), MouseButton::kNone, MouseAction::kMove);
}
void WindowPartWidget::leaveEvent(QEvent*) { MouseLeft(hwnd_); }

WindowWidget::WindowWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags)
    : WindowPartWidget(hwnd, parent, flags) {
  setAttribute(Qt::WA_InputMethodEnabled);
}

bool WindowWidget::InEventHandler() { return gEventDepth > 0; }

void RaiseHostWindow(QWidget* widget) {
  static const bool stacking = QGuiApplication::platformName() != u"offscreen";
  if (stacking) widget->raise();
}

QWidget* WaitingQtBox() {
  QWidget* modal = QApplication::activeModalWidget();
  return modal && modal->isVisible() && !dynamic_cast<WindowWidget*>(modal) ? modal : nullptr;
}

void WindowWidget::RaiseInStack() {
  if (isWindow()) {
    RaiseHostWindow(this);
  } else {
    raise();
  }
}

bool WindowWidget::event(QEvent* e) {
  ++gEventDepth;
  bool handled;
  // Tab and Backtab belong to the window, not to Qt's focus chain.
  if (e->type() == QEvent::KeyPress) {
    keyPressEvent(static_cast<QKeyEvent*>(e));
    handled = true;
  } else {
    handled = QWidget::event(e);
  }
  PlaceEvent(e);
  --gEventDepth;
  return handled;
}

void WindowWidget::paintEvent(QPaintEvent* e) {
  Window* w = FindWindowRecord(hwnd());
  if (!w) return;
  MakePixels(w);
  QPainter painter(this);
  QPoint origin(0, MenuBarHeight(w));
  for (const QRect& r : e->region()) painter.drawImage(r, w->backing, r.translated(-origin));
}

void WindowWidget::resizeEvent(QResizeEvent*) {
  if (Window* w = FindWindowRecord(hwnd())) {
    if (w->menuBar) w->menuBar->resize(width(), w->menuBar->height());
    SyncBackingImage(w);
    if (!w->applyingGeometry) ReportGeometry(w);
  }
}

void WindowWidget::moveEvent(QMoveEvent*) {
  Window* w = FindWindowRecord(hwnd());
  if (w && !w->applyingGeometry) ReportGeometry(w);
}

void WindowWidget::Key(QKeyEvent* e, bool down) {
  if (desktop::UserInputBlocked()) return;
  bool keypad = e->modifiers() & Qt::KeypadModifier;
  int vk = VirtualKeyFromQt(e->key(), keypad);
  const bool modifierKey = vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU;
  if (!modifierKey) FollowHostModifiers(e->modifiers());
  if (vk == 0) {
    if (down && !e->text().isEmpty()) TextInput(hwnd(), GbkOf(e->text()));
    return;
  }
  KeyInput(hwnd(), vk, down, IsExtendedKey(vk, keypad), down ? PrintableText(e->text()) : std::string());
}

void WindowWidget::keyPressEvent(QKeyEvent* e) { Key(e, true); }
void WindowWidget::keyReleaseEvent(QKeyEvent* e) {
  if (!e->isAutoRepeat()) Key(e, false);
}

void WindowWidget::inputMethodEvent(QInputMethodEvent* e) {
  if (desktop::UserInputBlocked()) return e->accept();
  if (!e->commitString().isEmpty()) TextInput(hwnd(), GbkOf(e->commitString()));
  e->accept();
}

QVariant WindowWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query == Qt::ImEnabled) return true;
  return QWidget::inputMethodQuery(query);
}

void WindowWidget::wheelEvent(QWheelEvent* e) {
  if (desktop::UserInputBlocked()) return e->accept();
  if (e->angleDelta().y() != 0) WheelInput(hwnd(), e->globalPosition().toPoint(), e->angleDelta().y());
  e->accept();
}

void WindowWidget::closeEvent(QCloseEvent* e) {
  // The window decides: WM_CLOSE reaches DefWindowProc, which destroys it.
  e->ignore();
  if (!FindWindowRecord(hwnd())) return;
  // A disabled window (one a modal dialog waits over) takes no input: the
  // dialog it waits for comes forward instead.
  if (!IsWindowEnabled(hwnd())) return ShowInputHolder(hwnd());
  PostMessageA(hwnd(), WM_CLOSE, 0, 0);
}

void WindowWidget::changeEvent(QEvent* e) {
  if (e->type() == QEvent::ActivationChange && isWindow()) {
    HostActivationChanged();
    if (isActiveWindow()) HostActivated(hwnd());
  }
  // The user may maximize or minimize through the window manager.
  if (e->type() == QEvent::WindowStateChange && isWindow()) {
    if (Window* w = FindWindowRecord(hwnd())) {
      w->maximized = isMaximized();
      w->minimized = isMinimized();
      w->style = (w->style & ~(WS_MAXIMIZE | WS_MINIMIZE)) | (w->maximized ? WS_MAXIMIZE : 0) |
                 (w->minimized ? WS_MINIMIZE : 0);
    }
  }
  QWidget::changeEvent(e);
}

FrameWidget::FrameWidget(HWND hwnd, QWidget* parent) : WindowPartWidget(hwnd, parent) {}

bool FrameWidget::event(QEvent* e) {
  bool handled = WindowPartWidget::event(e);
  PlaceEvent(e);
  return handled;
}

void FrameWidget::paintEvent(QPaintEvent* e) {
  Window* w = FindWindowRecord(hwnd());
  if (!w) return;
  MakePixels(w);
  QPainter painter(this);
  for (const QRect& r : e->region()) painter.drawImage(r, w->ncImage, r);
}

void FrameWidget::resizeEvent(QResizeEvent*) {
  if (Window* w = FindWindowRecord(hwnd())) SyncBackingImage(w);
}


}  // namespace platform
