// A widget shown through its window's backing image rather than painted on
// screen by Qt, so that a control can draw on, under or instead of it and the
// window shows (and reports) the result. Internal to the form library.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace platform::vcl {

class WidgetFace : public QObject {
 public:
  // changed runs (from the event loop) when the widget's own face differs
  // from the one last rendered: the window must compose again.
  WidgetFace(QWidget* widget, std::function<void()> changed);
  ~WidgetFace() override;

  // Keeps part (the widget or one of its children) from painting on screen.
  void Watch(QWidget* part);
  // The widget's own face as it would paint now, on a transparent image of
  // the widget's size; remembered for the next comparison.
  QImage Render();

  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Compare();
  QPointer<QWidget> widget_;
  std::function<void()> changed_;
  QImage last_;
  bool rendering_ = false;
  bool comparePending_ = false;
};

}  // namespace platform::vcl
