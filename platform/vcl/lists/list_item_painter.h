// Paints the items of a list widget by a drawing function on a device
// context, for owner-drawn list boxes. Internal to the form library.
//
// Each item is drawn into a memory bitmap of its size, whose coordinates are
// the control's client coordinates, and then shown in the widget. The state
// passed carries selection and enabling; focus is the control's to add.
#pragma once

#include <QStyledItemDelegate>
#include <functional>

#include "platform/vcl/lists/owner_draw.h"

namespace platform::vcl {

class ListItemPainter : public QStyledItemDelegate {
 public:
  using Draw = std::function<void(HDC dc, int index, const TRect& rect, TOwnerDrawState state)>;
  ListItemPainter(QObject* parent, Draw draw, std::function<int()> itemHeight);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  Draw draw_;
  std::function<int()> itemHeight_;
};

}  // namespace platform::vcl
