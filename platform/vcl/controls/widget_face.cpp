#include "platform/vcl/controls/widget_face.h"

#include <QEvent>
#include <QWidget>

namespace platform::vcl {

WidgetFace::WidgetFace(QWidget* widget, std::function<void()> changed)
    : widget_(widget), changed_(std::move(changed)) {}

WidgetFace::~WidgetFace() = default;

void WidgetFace::Watch(QWidget* part) {
  // What lies under the widget is the window's backing image: nothing of the
  // widget may fill the screen before its (swallowed) paint.
  part->setAutoFillBackground(false);
  part->setAttribute(Qt::WA_OpaquePaintEvent, false);
  part->removeEventFilter(this);
  part->installEventFilter(this);
  part->update();
}

QImage WidgetFace::Render() {
  if (!widget_) return QImage();
  QImage image(widget_->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  rendering_ = true;
  widget_->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  rendering_ = false;
  last_ = image;
  return image;
}

bool WidgetFace::eventFilter(QObject*, QEvent* e) {
  if (e->type() != QEvent::Paint || rendering_) return false;
  // Qt would paint on screen: look, once the event loop comes back, whether
  // the face changed; the screen keeps showing the backing image.
  if (!comparePending_) {
    comparePending_ = true;
    QMetaObject::invokeMethod(this, [this] { Compare(); }, Qt::QueuedConnection);
  }
  return true;
}

void WidgetFace::Compare() {
  comparePending_ = false;
  QImage before = last_;
  if (Render() != before && changed_) changed_();
}

}  // namespace platform::vcl
