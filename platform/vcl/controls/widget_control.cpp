/*
 * Hosts a Qt widget in a control's window and makes its input travel as window messages. Input
 * that Qt gives the widget first is caught by InputFilter and sent to the host widget; it returns
 * as a message to DefaultHandler, which hands it to the widget through ForwardKey or ForwardMouse.
 * The shared count gDelivering marks that second leg, so the filter does not catch the event
 * again. CreateWnd builds the widget and reapplies font and colour set earlier, and DestroyWnd
 * removes it. With a face hook set, PaintWindow combines the widget's rendered picture with the
 * control's own drawing.
 */
#include "platform/vcl/controls/widget_control.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFont>
#include <QFrame>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <cstring>

#include "platform/vcl/core/qt_bridge.h"
#include "platform/vcl/controls/widget_face.h"
#include "platform/win/input/input_internal.h"
#include "platform/win/window/window_system.h"
#include "platform/win/window/window_widget.h"

namespace {

// True while the control hands an event to its widget: the filter lets it pass.
int gDelivering = 0;

// A count instead of a flag, so a delivery started inside another (1 to 2 and back to 1) leaves
// the outer one marked. The destructor lowers it on every way out of the scope.
struct Delivering {
  Delivering() { ++gDelivering; }
  ~Delivering() { --gDelivering; }
};

// Turns the widget's own input back into the window's input, so that it
// arrives as messages like any other.
class InputFilter : public QObject {
 public:
  explicit InputFilter(QWidget* host) : host_(host) {}

  // Returning true keeps the event from the widget, which gets it later from the control. During a
  // delivery, or once the host is gone, everything passes.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (gDelivering || !host_) return false;
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        // The host gets a copy, so accepting or ignoring it there leaves the original event
        // untouched.
        std::unique_ptr<QEvent> copy(e->clone());
        QCoreApplication::sendEvent(host_, copy.get());
        return true;
      }
      case QEvent::InputMethod: {
        auto* im = static_cast<QInputMethodEvent*>(e);
        // Composition shows in the widget; the committed text becomes WM_CHARs.
        if (im->commitString().isEmpty()) return false;
        QInputMethodEvent commit;
        commit.setCommitString(im->commitString());
        QCoreApplication::sendEvent(host_, &commit);
        // The original event is swallowed, so the widget needs this empty one to remove the
        // composition text it still shows.
        QInputMethodEvent clear;
        Delivering d;
        QCoreApplication::sendEvent(watched, &clear);
        return true;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        auto* widget = static_cast<QWidget*>(watched);
        // The host expects its own coordinates: a click at (5, 5) in a part that sits at (100, 0)
        // becomes (105, 5).
        QPointF at = widget->mapTo(host_, me->position().toPoint());
        QMouseEvent copy(me->type(), at, me->globalPosition(), me->button(), me->buttons(), me->modifiers());
        QCoreApplication::sendEvent(host_, &copy);
        return true;
      }
      // The widget's own menu is suppressed; the release of the right button leads to the window's
      // menu through DefaultHandler.
      case QEvent::ContextMenu:
        return true;
      default:
        return false;
    }
  }

 private:
  QPointer<QWidget> host_;
};

// A key the widget is handed and does not take goes on to its parent, the
// window's own widget, which would queue it as a new key message: the
// window has already had it, so it ends there.
class HandedKeyEnd : public QObject {
 public:
  // Sits on the host widget. Keys sent there by InputFilter arrive outside a delivery and pass;
  // only those climbing up from the widget during one are stopped.
  bool eventFilter(QObject*, QEvent* e) override {
    return gDelivering && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease);
  }
};

Qt::KeyboardModifiers HeldModifiers() {
  TShiftState held = KeyShiftState();
  Qt::KeyboardModifiers m;
  if (held & ssShift) m |= Qt::ShiftModifier;
  if (held & ssCtrl) m |= Qt::ControlModifier;
  if (held & ssAlt) m |= Qt::AltModifier;
  return m;
}

Qt::MouseButtons ButtonsOf(WPARAM keys) {
  Qt::MouseButtons b;
  if (keys & MK_LBUTTON) b |= Qt::LeftButton;
  if (keys & MK_RBUTTON) b |= Qt::RightButton;
  if (keys & MK_MBUTTON) b |= Qt::MiddleButton;
  return b;
}

// Used when the window already has a frame, which would otherwise surround a second one drawn by
// the widget. Other kinds of widget are left as they are.
void DropOwnFrame(QWidget* widget) {
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->setFrame(false);
  if (auto* combo = qobject_cast<QComboBox*>(widget)) combo->setFrame(false);
  if (auto* frame = qobject_cast<QFrame*>(widget)) frame->setFrameShape(QFrame::NoFrame);
}

// Copies a premultiplied image onto dc at (0, 0), blending where it is
// transparent.
void BlendImage(HDC dc, const QImage& image) {
  if (image.isNull()) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = image.width();
  info.bmiHeader.biHeight = -image.height();  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return;
  // AlphaBlend with AC_SRC_ALPHA needs colours already multiplied by alpha, at 32 bits a pixel.
  // Rows in the section have no padding at that depth: 10 pixels take 40 bytes.
  QImage rows = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < rows.height(); ++y)
    std::memcpy(static_cast<BYTE*>(bits) + static_cast<size_t>(y) * rows.width() * 4, rows.constScanLine(y),
                static_cast<size_t>(rows.width()) * 4);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, bitmap);
  AlphaBlend(dc, 0, 0, rows.width(), rows.height(), memory, 0, 0, rows.width(), rows.height(),
             BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back first.
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(bitmap);
}

}  // namespace

// What belongs to the widget's side of the control. The QPointers turn null if Qt deletes a widget
// along with its parent, so they are checked before use. pressTarget is the part that took the
// last press and receives the mouse until all buttons are up.
struct TWidgetControl::Hosted {
  QPointer<QWidget> widget;
  QPointer<QWidget> pressTarget;
  std::unique_ptr<InputFilter> filter;
  std::unique_ptr<HandedKeyEnd> handedKeyEnd;
  std::unique_ptr<platform::vcl::WidgetFace> face;
};

TWidgetControl::TWidgetControl(TComponent* owner) : TWinControl(owner), hosted_(std::make_unique<Hosted>()) {
  TabStop = true;
  SetColor(clWindow);
  // ColorChanged raises this flag. The default clWindow must not count as a chosen colour, or
  // CreateWnd would write it into the widget's palette.
  colorSet_ = false;
}

TWidgetControl::~TWidgetControl() {
  // The face was made for this widget, so it goes first. The pointer may already be null, which
  // delete accepts.
  hosted_->face.reset();
  delete hosted_->widget.data();
}

QWidget* TWidgetControl::Widget() const { return hosted_->widget.data(); }

// Without a window record no widget is made, which is why the other methods check Widget() for
// null. Filters are made anew each time because InputFilter is tied to one host.
void TWidgetControl::CreateWnd() {
  platform::Window* w = platform::FindWindowRecord(Handle());
  if (!w) return;
  QWidget* host = w->widget;
  QWidget* widget = CreateWidget(host);
  hosted_->widget = widget;
  hosted_->filter = std::make_unique<InputFilter>(host);
  hosted_->handedKeyEnd = std::make_unique<HandedKeyEnd>();
  host->installEventFilter(hosted_->handedKeyEnd.get());
  TRect frame = FrameInsets();
  if (frame.Left || frame.Top || frame.Right || frame.Bottom) DropOwnFrame(widget);
  widget->setGeometry(0, 0, ClientWidth(), ClientHeight());
  AdoptWidgetParts();
  // Focus given to the window's own widget lands on the hosted one, whose keys the filter then
  // sends back as window input.
  host->setFocusProxy(widget);
  widget->setEnabled(Enabled());
  WidgetCreated();
  // Applied only if set at some time, so an untouched control keeps the widget's own look. The
  // flags outlast DestroyWnd, so a window made again gets the same font and colour.
  if (fontSet_) FontChanged();
  if (colorSet_) ColorChanged();
  widget->show();
}

// Prepares the widget and its children for filtered input. It can run again when parts have been
// added: the filter is removed before it is installed, so each part holds it once.
void TWidgetControl::AdoptWidgetParts() {
  QWidget* widget = Widget();
  if (!widget) return;
  QList<QWidget*> parts = widget->findChildren<QWidget*>();
  parts.prepend(widget);
  for (QWidget* part : parts) {
    if (part->window() != widget->window()) continue;  // drop-down lists are windows of their own
    // Qt must not move the focus by itself on a click or Tab; DefaultHandler sets it through the
    // control.
    part->setFocusPolicy(Qt::NoFocus);
    // Qt drops moves without a button before the filter unless the widget tracks the mouse.
    part->setMouseTracking(true);
    part->removeEventFilter(hosted_->filter.get());
    part->installEventFilter(hosted_->filter.get());
  }
  WatchFace();
}

// Before the widget exists the hook is only stored; CreateWnd reaches WatchFace through
// AdoptWidgetParts.
void TWidgetControl::SetFaceHook(TFaceHook hook) {
  if (hook == faceHook_) return;
  faceHook_ = hook;
  WatchFace();
  Invalidate();
}

void TWidgetControl::WatchFace() {
  QWidget* widget = Widget();
  if (!widget || faceHook_ == fhNone) {
    // A widget once kept off the screen stays so until the window is made again.
    return;
  }
  // One face serves the widget until the window goes. Later calls only add parts, and the callback
  // repaints the window when the face asks for it.
  if (!hosted_->face) hosted_->face = std::make_unique<platform::vcl::WidgetFace>(widget, [this] { Invalidate(); });
  QList<QWidget*> parts = widget->findChildren<QWidget*>();
  parts.prepend(widget);
  for (QWidget* part : parts)
    if (part->window() == widget->window()) hosted_->face->Watch(part);
}

// The hook decides the layers: with fhBefore the widget's picture covers PaintFace, with fhAfter
// PaintFace covers the picture, and with fhInstead PaintFace stands alone. With fhNone nothing is
// drawn here.
void TWidgetControl::PaintWindow(HDC dc) {
  if (faceHook_ == fhBefore || faceHook_ == fhInstead) PaintFace(dc);
  if (faceHook_ == fhBefore || faceHook_ == fhAfter) {
    if (hosted_->face) BlendImage(dc, hosted_->face->Render());
  }
  if (faceHook_ == fhAfter) PaintFace(dc);
}

// Width of the window's frame on each side, all zero without a window. The client rectangle starts
// at 0, so its screen origin is added: for a window from 100 to 220 with the client origin at 102
// and a client width of 116, left is 2 and right is 220 - 102 - 116 = 2.
TRect TWidgetControl::FrameInsets() const {
  if (!HandleAllocated()) return TRect{};
  HWND hwnd = const_cast<TWidgetControl*>(this)->Handle();
  RECT window{}, client{};
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  POINT origin{0, 0};
  ::ClientToScreen(hwnd, &origin);
  return TRect{origin.x - window.left, origin.y - window.top, window.right - origin.x - client.right,
               window.bottom - origin.y - client.bottom};
}

void TWidgetControl::DestroyWnd() {
  hosted_->face.reset();
  delete hosted_->widget.data();
  hosted_->widget = nullptr;
}

void TWidgetControl::ClientResized() {
  if (QWidget* widget = Widget()) widget->setGeometry(0, 0, ClientWidth(), ClientHeight());
}

void TWidgetControl::EnabledChanged() {
  TWinControl::EnabledChanged();
  if (QWidget* widget = Widget()) widget->setEnabled(Enabled());
}

void TWidgetControl::FontChanged() {
  // Noted even without a widget, so that CreateWnd applies the font later.
  fontSet_ = true;
  QWidget* widget = Widget();
  if (!widget) return;
  QFont font(platform::vcl::ToQt(Font()->Name()));
  // Font heights may be negative, and Qt accepts only sizes above zero: -12 gives 12 and 0 gives
  // 1.
  font.setPixelSize(std::max(std::abs(Font()->Height()), 1));
  font.setBold(Font()->Style() & fsBold);
  font.setItalic(Font()->Style() & fsItalic);
  font.setUnderline(Font()->Style() & fsUnderline);
  font.setStrikeOut(Font()->Style() & fsStrikeOut);
  widget->setFont(font);
  QPalette palette = widget->palette();
  COLORREF c = ColorToRGB(Font()->Color());
  QColor text(GetRValue(c), GetGValue(c), GetBValue(c));
  // Entry fields, labels and buttons take their text colour from different palette roles, so all
  // three are set.
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::ButtonText, text);
  widget->setPalette(palette);
}

void TWidgetControl::ColorChanged() {
  colorSet_ = true;
  // The window behind the widget is filled with Color; a widget with a text
  // area of its own takes the colour there too.
  Invalidate();
  QWidget* widget = Widget();
  if (!widget || !ColorFillsTextArea()) return;
  // Starts from the current palette, so the text colours set by FontChanged stay.
  QPalette palette = widget->palette();
  COLORREF c = ColorToRGB(Color());
  palette.setColor(QPalette::Base, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
  widget->setPalette(palette);
}

// Claims the four arrows alone; Tab, Enter and Escape get false.
bool TWidgetControl::WantsKey(WORD key) const {
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

void TWidgetControl::ForwardKey(const TMessage& message) {
  QWidget* widget = Widget();
  if (!widget) return;
  QWidget* target = widget->focusProxy() ? widget->focusProxy() : widget;
  bool keypad = false;
  int qtKey = platform::QtKeyFromVirtualKey(static_cast<int>(message.WParam), &keypad);
  // A key without a Qt counterpart is dropped. The event built below carries no text, so it can
  // move a caret or delete but cannot type a letter.
  if (!qtKey) return;
  Qt::KeyboardModifiers mods = HeldModifiers();
  if (keypad) mods |= Qt::KeypadModifier;
  bool down = message.Msg == WM_KEYDOWN || message.Msg == WM_SYSKEYDOWN;
  QKeyEvent e(down ? QEvent::KeyPress : QEvent::KeyRelease, qtKey, mods);
  // Without this mark the filter would send the key back to the host as new input instead of
  // letting the widget have it.
  Delivering d;
  QCoreApplication::sendEvent(target, &e);
}

void TWidgetControl::ForwardMouse(const TMessage& message) {
  QWidget* widget = Widget();
  if (!widget) return;
  // Both macros keep the sign, so a drag past the left or top edge gives negative coordinates
  // instead of huge ones.
  QPoint at(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
  QEvent::Type type;
  Qt::MouseButton button = Qt::NoButton;
  switch (message.Msg) {
    case WM_LBUTTONDOWN: type = QEvent::MouseButtonPress; button = Qt::LeftButton; break;
    case WM_RBUTTONDOWN: type = QEvent::MouseButtonPress; button = Qt::RightButton; break;
    case WM_LBUTTONDBLCLK: type = QEvent::MouseButtonDblClick; button = Qt::LeftButton; break;
    case WM_LBUTTONUP: type = QEvent::MouseButtonRelease; button = Qt::LeftButton; break;
    case WM_RBUTTONUP: type = QEvent::MouseButtonRelease; button = Qt::RightButton; break;
    case WM_MOUSEMOVE: type = QEvent::MouseMove; break;
    default: return;
  }
  // A part that was pressed keeps the moves and the release even when the mouse has left it. A new
  // press, or a move with nothing pressed, goes to the part under the mouse.
  QWidget* target = hosted_->pressTarget.data();
  if (!target || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
    target = widget->childAt(at);
    if (!target) target = widget;
  }
  if (type == QEvent::MouseButtonPress) hosted_->pressTarget = target;
  Qt::MouseButtons held = ButtonsOf(message.WParam);
  if (type == QEvent::MouseButtonRelease) {
    // Qt leaves the released button out of the held ones. With left and right down, releasing left
    // still leaves right, so the target is kept until that one is up too.
    held &= ~button;
    if (!held) hosted_->pressTarget = nullptr;
  }
  QPoint local = target->mapFrom(widget, at);
  QMouseEvent e(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, held, HeldModifiers());
  // The window has had this message: an event the widget leaves unaccepted
  // (a combo box takes no plain moves) ends at the widget. Passed on to the
  // window's own widget it would come back as a new message of the same
  // point, for ever, and nothing would be painted any more.
  const bool stopped = widget->testAttribute(Qt::WA_NoMousePropagation);
  widget->setAttribute(Qt::WA_NoMousePropagation);
  {
    Delivering d;
    QCoreApplication::sendEvent(target, &e);
  }
  // Handling the event may have destroyed the widget, so it is looked up again before its earlier
  // setting is restored.
  if (QWidget* still = Widget()) still->setAttribute(Qt::WA_NoMousePropagation, stopped);
}

// Runs the second leg of the input's way, from message to widget. Keys that ForwardsKey declines
// and messages not listed here go to the base class.
void TWidgetControl::DefaultHandler(TMessage& message) {
  switch (message.Msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (ForwardsKey(static_cast<WORD>(message.WParam))) {
        ForwardKey(message);
        return;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
      // Focus comes before the press is forwarded, so the widget handles the click already
      // focused.
      if (FocusOnClick() && !Focused() && CanFocus()) SetFocus();
      [[fallthrough]];
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
      ForwardMouse(message);
      message.Result = 0;
      return;
    case WM_RBUTTONUP:
      ForwardMouse(message);
      break;  // and on to the window: the context menu
  }
  TWinControl::DefaultHandler(message);
}
