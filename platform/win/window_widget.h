// The QWidget behind every window: shows the backing image and turns Qt's
// input events into the input path's calls. Internal to platform/.
#pragma once

#include <QWidget>

#include "platform/win/types.h"

namespace platform {

class WindowWidget : public QWidget {
 public:
  WindowWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags);
  HWND hwnd() const { return hwnd_; }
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
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void Key(QKeyEvent* e, bool down);
  HWND hwnd_;
};

// The frame around a bordered child window's client widget.
class FrameWidget : public QWidget {
 public:
  FrameWidget(HWND hwnd, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  HWND hwnd_;
};

}  // namespace platform
