/*
 * Keeps one check for each item in checks_, in step with the texts by wrapping the item callbacks
 * the list box installed. ShowCheck copies a check to the Qt item, so checks set before the widget
 * exists appear once WidgetCreated runs. Clicks and Space pass through DefaultHandler to Toggle,
 * which runs OnClickCheck.
 */
#include "platform/vcl/lists/checklistbox.h"

#include <QListWidget>
#include <QStyleOptionViewItem>

TCheckListBox::TCheckListBox(TComponent* owner) : TListBox(owner) {
  auto* items = static_cast<TItemStrings*>(Items());
  // The list box keeps its widget in step; the checks follow the items here.
  auto inserted = items->OnInserted;
  // The check goes in before the wrapped handler and is shown after it, since ShowCheck needs the
  // widget's new item. Inserting at 1 into checks {1, 1} gives {1, 0, 1}.
  items->OnInserted = [this, inserted](int index, const AnsiString& s) {
    checks_.insert(checks_.begin() + index, 0);
    inserted(index, s);
    ShowCheck(index);
  };
  auto deleted = items->OnDeleted;
  items->OnDeleted = [this, deleted](int index) {
    checks_.erase(checks_.begin() + index);
    deleted(index);
  };
  auto cleared = items->OnCleared;
  items->OnCleared = [this, cleared] {
    checks_.clear();
    cleared();
  };
}

bool TCheckListBox::Checked(int index) const {
  return index >= 0 && static_cast<size_t>(index) < checks_.size() && checks_[static_cast<size_t>(index)];
}

void TCheckListBox::SetChecked(int index, bool checked) {
  if (index < 0 || static_cast<size_t>(index) >= checks_.size()) return;
  checks_[static_cast<size_t>(index)] = checked;
  ShowCheck(index);
}

void TCheckListBox::ShowCheck(int index) {
  QWidget* w = Widget();
  QListWidgetItem* item = w ? static_cast<QListWidget*>(w)->item(index) : nullptr;
  if (item) item->setData(Qt::CheckStateRole, Checked(index) ? Qt::Checked : Qt::Unchecked);
}

void TCheckListBox::WidgetCreated() {
  TListBox::WidgetCreated();
  for (int i = 0; i < Count(); ++i) ShowCheck(i);
}

bool TCheckListBox::OnCheckBox(TPoint p, int index) const {
  auto* list = static_cast<QListWidget*>(Widget());
  QListWidgetItem* item = list ? list->item(index) : nullptr;
  if (!item) return false;
  QStyleOptionViewItem option;
  option.initFrom(list);
  option.widget = list;
  option.rect = list->visualItemRect(item);
  option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
  // Anywhere left of the box's far edge counts, as the box's margin does.
  box.setLeft(option.rect.left());
  // visualItemRect answers in viewport coordinates, while p is in client coordinates, so the box
  // is moved by the viewport's place.
  return box.translated(list->viewport()->pos()).contains(QPoint(p.x, p.y));
}

void TCheckListBox::Toggle(int index) {
  if (index < 0 || static_cast<size_t>(index) >= checks_.size()) return;
  SetChecked(index, !Checked(index));
  if (OnClickCheck) OnClickCheck(this);
}

void TCheckListBox::DefaultHandler(TMessage& message) {
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      TPoint p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
      int index = ItemAtPos(p);
      // The hit is tested against the list as it stood when clicked; the check turns only after
      // the base class has handled the click.
      bool onBox = index >= 0 && OnCheckBox(p, index);
      TListBox::DefaultHandler(message);
      if (onBox && Enabled()) Toggle(index);
      return;
    }
    case WM_CHAR:
      if (message.WParam == ' ') {
        // With no current item the index is -1 and Toggle does nothing; the space is still used up
        // here.
        Toggle(ItemIndex());
        return;
      }
      break;
  }
  TListBox::DefaultHandler(message);
}
