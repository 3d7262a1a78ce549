// The QWidget behind every window: shows the backing image and turns Qt's
// input events into the input path's calls. Internal to platform/.
#pragma once

#include <QWidget>

#include "platform/win/types.h"

namespace platform {

// A widget that shows part of a window (its client area or its frame): mouse
// events over it go to the window's input path.
class WindowPartWidget : public QWidget {
 public:
  // Opaque, tracking the mouse, never taking the host's focus.
  WindowPartWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags = {});
  HWND hwnd() const { return hwnd_; }

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;
  // For the widget that is the whole window: when it moved, showed, hid,
  // changed its stacking or its parent, the children of the window's parent
  // are placed in the parent's image again (ArrangeChildImages).
  void PlaceEvent(QEvent* e);

 private:
  const HWND hwnd_;
};

class WindowWidget : public WindowPartWidget {
 public:
  WindowWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags);
  // raise(), except for top-level widgets on a platform without stacking
  // (offscreen), which would only warn each time.
  void RaiseInStack();

  // True while any window widget is inside one of its event handlers, when
  // deleting a widget must wait for the event loop.
  static bool InEventHandler();

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void wheelEvent(QWheelEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void Key(QKeyEvent* e, bool down);
};

// The frame around a bordered child window's client widget.
class FrameWidget : public WindowPartWidget {
 public:
  FrameWidget(HWND hwnd, QWidget* parent);

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
};

}  // namespace platform
