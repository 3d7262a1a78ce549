/*
 * Runs a list box whose texts live in items_ and are mirrored into a QListWidget once one exists.
 * Hooks set in the constructor pass each text change to the widget or, before it exists, keep
 * itemIndex_ in step. WidgetCreated then loads the texts and index, after which the widget answers
 * for the selection. DefaultHandler decides when a message counts as a click.
 */
#include "platform/vcl/lists/listbox.h"

#include <QListWidget>

#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/core/qt_bridge.h"

using platform::vcl::ToQt;

namespace {

constexpr int kDefaultWidth = 121;
constexpr int kDefaultHeight = 97;
constexpr int kDefaultItemHeight = 16;

QListWidget* List(QWidget* w) { return static_cast<QListWidget*>(w); }

}  // namespace

TListBox::TListBox(TComponent* owner) : TWidgetControl(owner), canvas_(std::make_unique<TCanvas>()) {
  SetBounds(0, 0, kDefaultWidth, kDefaultHeight);
  clickOnRelease_ = false;
  items_.OnInserted = [this](int index, const AnsiString& s) {
    if (QWidget* w = Widget()) {
      List(w)->insertItem(index, ToQt(s));
    } else {
      // Only the remembered index needs shifting; a widget moves its current row itself. With
      // index 2, an insertion at 2 gives 3.
      itemIndex_ = ItemIndexAfterInsert(itemIndex_, index);
    }
  };
  items_.OnReplaced = [this](int index, const AnsiString& s) {
    if (QWidget* w = Widget()) List(w)->item(index)->setText(ToQt(s));
  };
  items_.OnDeleted = [this](int index) {
    if (QWidget* w = Widget()) {
      // takeItem gives up ownership of the item, so it has to be deleted here.
      delete List(w)->takeItem(index);
    } else {
      itemIndex_ = ItemIndexAfterDelete(itemIndex_, index);
    }
  };
  items_.OnCleared = [this] {
    itemIndex_ = -1;
    if (QWidget* w = Widget()) List(w)->clear();
  };
}

QWidget* TListBox::CreateWidget(QWidget* parent) {
  return new QListWidget(parent);
}

void TListBox::WidgetCreated() {
  QListWidget* list = List(Widget());
  list->setSelectionMode(multiSelect_ ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  // The items must be in place before setCurrentRow can find its row, and before ApplyLayout,
  // which may measure the first one.
  for (int i = 0; i < items_.Count(); ++i) list->addItem(ToQt(items_[i]));
  list->setCurrentRow(itemIndex_);
  ApplyLayout();
}

int TListBox::ItemIndex() const {
  QWidget* w = Widget();
  return w ? List(w)->currentRow() : itemIndex_;
}

void TListBox::SetItemIndex(int index) {
  // With 5 items, both 5 and -2 become -1, meaning none.
  if (index < -1 || index >= Count()) index = -1;
  itemIndex_ = index;
  QWidget* w = Widget();
  if (!w) return;
  // Qt keeps the selection apart from the current row, so it is cleared separately.
  if (index < 0) List(w)->clearSelection();
  List(w)->setCurrentRow(index);
}

bool TListBox::Selected(int index) const {
  QWidget* w = Widget();
  if (!w) return index >= 0 && index == itemIndex_;
  QListWidgetItem* item = List(w)->item(index);
  return item && item->isSelected();
}

void TListBox::SetSelected(int index, bool selected) {
  QWidget* w = Widget();
  if (!w) {
    if (selected) itemIndex_ = index;
    return;
  }
  if (QListWidgetItem* item = List(w)->item(index)) item->setSelected(selected);
}

int TListBox::SelCount() const {
  QWidget* w = Widget();
  // Before the widget exists the remembered index is the whole selection, even with multiSelect_
  // set.
  if (!w) return itemIndex_ >= 0 ? 1 : 0;
  return static_cast<int>(List(w)->selectedItems().size());
}

void TListBox::SetMultiSelect(bool multiSelect) {
  multiSelect_ = multiSelect;
  if (QWidget* w = Widget())
    List(w)->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TListBox::SetSorted(bool sorted) {
  if (sorted == items_.Sorted) return;
  items_.Sorted = sorted;
  if (!sorted) return;
  TStringList copy;
  // Texts and objects are copied out because Clear empties the list. Clear also sets the index to
  // -1, so the earlier choice is not carried over.
  copy.AddStrings(&items_);
  copy.SetSorted(true);
  items_.BeginUpdate();
  items_.Clear();
  for (int i = 0; i < copy.Count(); ++i) items_.AddObject(copy[i], copy.Objects(i));
  items_.EndUpdate();
}

int TListBox::TopIndex() const {
  QWidget* w = Widget();
  if (!w) return 0;
  QModelIndex top = List(w)->indexAt(QPoint(1, 1));
  return top.isValid() ? top.row() : 0;
}

void TListBox::SetTopIndex(int index) {
  QWidget* w = Widget();
  if (!w) return;
  if (QListWidgetItem* item = List(w)->item(index)) List(w)->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

int TListBox::ItemHeight() const {
  if (style_ != lbStandard) return itemHeight_;
  QWidget* w = Widget();
  // With no widget or no items there is nothing to measure, so a fixed height stands in.
  if (!w || Count() == 0) return kDefaultItemHeight;
  return List(w)->visualItemRect(List(w)->item(0)).height();
}

int TListBox::ItemAtPos(TPoint p) const {
  QWidget* w = Widget();
  if (!w) return -1;
  QListWidget* list = List(w);
  // p counts from the widget's corner but indexAt counts from the viewport's: with a one pixel
  // frame, (10, 5) becomes (9, 4).
  QPoint at = list->viewport()->mapFrom(list, QPoint(p.x, p.y));
  QModelIndex index = list->indexAt(at);
  return index.isValid() ? index.row() : -1;
}

bool TListBox::ForwardsKey(WORD key) const {
  switch (key) {
    case VK_UP: case VK_DOWN: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT: case VK_SPACE: return true;
    case VK_LEFT: case VK_RIGHT: return columns_ > 0;
  }
  return false;
}

void TListBox::DefaultHandler(TMessage& message) {
  // Wheel and scroll messages that Scroll takes are finished there and must not reach the base
  // handler as well.
  if (Scroll(message)) return;
  // Read before the base handler, so a key that changes nothing, such as Down on the last item,
  // causes no click.
  int before = ItemIndex();
  TWidgetControl::DefaultHandler(message);
  switch (message.Msg) {
    case WM_LBUTTONUP:
      if (ItemAtPos(TPoint{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)}) >= 0) Click();
      break;
    case WM_KEYDOWN:
      if (ItemIndex() != before) Click();
      break;
  }
}
