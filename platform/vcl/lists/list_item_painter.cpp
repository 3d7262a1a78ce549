/*
 * Draws a list item with GDI calls into a temporary 32-bit bitmap and hands the result to Qt's
 * painter. The height is asked for through a callback at each sizeHint, so it is not stored here.
 */
#include "platform/vcl/lists/list_item_painter.h"

#include <QAbstractItemView>
#include <QPainter>

#include "platform/win/winapi.h"

namespace platform::vcl {

ListItemPainter::ListItemPainter(QObject* parent, Draw draw, std::function<int()> itemHeight)
    : QStyledItemDelegate(parent), draw_(std::move(draw)), itemHeight_(std::move(itemHeight)) {}

QSize ListItemPainter::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return QSize(option.rect.width(), itemHeight_());
}

void ListItemPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QRect area = option.rect;
  if (area.isEmpty()) return;
  // The control's client area starts where the list widget does, outside its viewport.
  QPoint origin;
  if (auto* view = qobject_cast<const QAbstractItemView*>(option.widget)) origin = view->viewport()->pos();
  QRect client = area.translated(origin);

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = area.width();
  info.bmiHeader.biHeight = -area.height();  // top-down, as QImage rows run
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // On failure the item stays undrawn, and whichever handle was made is released.
  if (!dc || !bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    if (dc) DeleteDC(dc);
    return;
  }
  HGDIOBJ old = SelectObject(dc, bitmap);
  // Maps the item's client position to the bitmap's first pixel: an item at y 48 is drawn at 48
  // and lands in row 0.
  SetViewportOrgEx(dc, -client.left(), -client.top(), nullptr);
  TOwnerDrawState state = 0;
  if (option.state & QStyle::State_Selected) state |= odSelected;
  if (!(option.state & QStyle::State_Enabled)) state |= odDisabled | odGrayed;
  draw_(dc, index.row(), Rect(client.left(), client.top(), client.right() + 1, client.bottom() + 1), state);
  // The image uses the bitmap's memory without copying it, so it must be drawn before the bitmap
  // is deleted.
  QImage image(static_cast<const uchar*>(bits), area.width(), area.height(), area.width() * 4, QImage::Format_RGB32);
  painter->drawImage(area.topLeft(), image);
  // A bitmap cannot be deleted while it is selected into a device context.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace platform::vcl
