/*
 * Builds Qt input events from GBK text and sends them straight to a widget: keys and compositions
 * to the one with the focus, drops to the one under a point. sendEvent returns only when the event
 * has been handled, so the events and the data they point to can live on the stack. Without a
 * focus widget, a window record or a text, nothing is sent.
 */
#include "platform/testing/input/widget_input.h"

#include <QApplication>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QWidget>
#include <cstring>

#include "platform/win/text/text.h"
#include "platform/win/window/window_system.h"
#include "platform/win/window/window_widget.h"

namespace platform::testing {
namespace {

QString Utf16Of(const char* gbk, size_t length) {
  std::u16string u = GbkToUtf16(std::string_view(gbk, length));
  return QString::fromStdU16String(u);
}

}  // namespace

void TypeIntoFocusWidget(const char* gbk) {
  QWidget* focus = QApplication::focusWidget();
  if (!focus || !gbk) return;
  size_t length = std::strlen(gbk);
  for (size_t i = 0; i < length;) {
    auto c = static_cast<unsigned char>(gbk[i]);
    // A byte from 0x80 up takes the next byte with it as one character, so "a" followed by a
    // double-byte character gives one key press and release, then one commit. Such a byte at the
    // very end has no partner and goes on as a key.
    if (c >= 0x80 && i + 1 < length) {
      QInputMethodEvent commit;
      commit.setCommitString(Utf16Of(gbk + i, 2));
      QCoreApplication::sendEvent(focus, &commit);
      i += 2;
      continue;
    }
    QString text(QChar(static_cast<char16_t>(c)));
    // Qt numbers letter keys by their capitals: 'c' becomes Key_C while the event's text stays
    // "c".
    int key = (c >= 'a' && c <= 'z') ? c - 'a' + Qt::Key_A : c;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(focus, &release);
    ++i;
  }
}

void ComposeInFocusWidget(const char* gbk) {
  QWidget* focus = QApplication::focusWidget();
  if (!focus || !gbk) return;
  // The text goes in as the preedit string and the commit string stays empty, so it is not yet
  // part of the widget's content.
  QInputMethodEvent compose(Utf16Of(gbk, std::strlen(gbk)), {});
  QCoreApplication::sendEvent(focus, &compose);
}

void DropText(HWND hwnd, int x, int y, const char* gbk) {
  Window* w = FindWindowRecord(hwnd);
  if (!w || !gbk) return;
  QPoint at(x, y);
  QWidget* target = w->widget->childAt(at);
  if (!target) target = w->widget;
  // The point must be in the target's own coordinates: (30, 20) over a direct child placed at (10,
  // 5) becomes (20, 15).
  QPointF local = target->mapFrom(w->widget, at);
  QMimeData data;
  data.setText(Utf16Of(gbk, std::strlen(gbk)));
  QDragEnterEvent enter(local.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  QDragMoveEvent move(local.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &move);
  QDropEvent drop(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
}

}  // namespace platform::testing
