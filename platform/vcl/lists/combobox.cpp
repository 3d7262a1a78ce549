/*
 * Mirrors the item texts, the current index and the edit's text into a QComboBox, and holds them
 * in the object while there is no widget. The callbacks of items_ carry list changes to Qt; picks
 * and drop-downs come back through RunHandler to Picked and DroppingDown. Code that sets the index
 * or text blocks the combo's signals while it does so.
 */
#include "platform/vcl/lists/combobox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <functional>

#include "platform/vcl/core/qt_bridge.h"

using platform::vcl::FromQt;
using platform::vcl::GbkLengthOutsideSelection;
using platform::vcl::ToQt;

namespace {

constexpr int kDefaultWidth = 145;
constexpr int kDefaultHeight = 21;
constexpr BYTE kBackspace = 0x08;

QComboBox* Combo(QWidget* w) { return static_cast<QComboBox*>(w); }

// A combo box that tells before its list drops down.
class DropNotifyingCombo : public QComboBox {
 public:
  DropNotifyingCombo(QWidget* parent, std::function<void()> dropping)
      : QComboBox(parent), dropping_(std::move(dropping)) {}
  // The handler runs before Qt opens the list, so items it adds are already there when the list
  // shows.
  void showPopup() override {
    dropping_();
    QComboBox::showPopup();
  }

 private:
  std::function<void()> dropping_;
};

}  // namespace

TComboBox::TComboBox(TComponent* owner) : TTypingControl(owner) {
  SetBounds(0, 0, kDefaultWidth, kDefaultHeight);
  // Once there is a widget, Qt moves its own current index as items come and go, and ItemIndex
  // reads it there. Without one, itemIndex_ has to be moved here.
  items_.OnInserted = [this](int index, const AnsiString& s) {
    if (QWidget* w = Widget()) {
      Combo(w)->insertItem(index, ToQt(s));
    } else {
      itemIndex_ = ItemIndexAfterInsert(itemIndex_, index);
    }
  };
  items_.OnReplaced = [this](int index, const AnsiString& s) {
    if (QWidget* w = Widget()) Combo(w)->setItemText(index, ToQt(s));
  };
  items_.OnDeleted = [this](int index) {
    if (QWidget* w = Widget()) {
      Combo(w)->removeItem(index);
    } else {
      itemIndex_ = ItemIndexAfterDelete(itemIndex_, index);
    }
  };
  items_.OnCleared = [this] {
    itemIndex_ = -1;
    if (QWidget* w = Widget()) Combo(w)->clear();
  };
}

QWidget* TComboBox::CreateWidget(QWidget* parent) {
  auto* combo = new DropNotifyingCombo(parent, [this] { platform::vcl::RunHandler(this, [this] { DroppingDown(); }); });
  combo->setEditable(style_ != csDropDownList);
  // Otherwise Enter in the edit would add the typed text to Qt's list alone, and its rows would no
  // longer match items_.
  combo->setInsertPolicy(QComboBox::NoInsert);
  // Qt sends activated only for a user's choice, not for setCurrentIndex, so picks made in code
  // never reach Picked.
  QObject::connect(combo, &QComboBox::activated, [this] { platform::vcl::RunHandler(this, [this] { Picked(); }); });
  return combo;
}

void TComboBox::WidgetCreated() {
  QComboBox* combo = Combo(Widget());
  // The stored text is read past this class's own GetText, which would ask the new, still empty
  // combo.
  AnsiString text = TControl::GetText();
  combo->blockSignals(true);
  for (int i = 0; i < items_.Count(); ++i) combo->addItem(ToQt(items_[i]));
  // Qt makes the first item added to an empty combo current, so the stored index must be set after
  // the items, even when it is -1. Text that matches no item goes in last, as changing the index
  // overwrites the edit.
  combo->setCurrentIndex(itemIndex_);
  combo->setMaxVisibleItems(dropDownCount_);
  if (combo->isEditable() && itemIndex_ < 0) combo->setEditText(ToQt(text));
  combo->blockSignals(false);
}

int TComboBox::ItemIndex() const {
  QWidget* w = Widget();
  return w ? Combo(w)->currentIndex() : itemIndex_;
}

void TComboBox::SetItemIndex(int index) {
  if (index < -1 || index >= items_.Count()) index = -1;
  itemIndex_ = index;
  // The base version is called by name: this class's StoreText would come straight back here for
  // csDropDownList.
  if (index >= 0) TControl::StoreText(items_[index]);
  QWidget* w = Widget();
  if (!w) return;
  Combo(w)->blockSignals(true);
  Combo(w)->setCurrentIndex(index);
  if (index < 0 && Combo(w)->isEditable()) Combo(w)->setEditText(QString());
  Combo(w)->blockSignals(false);
}

void TComboBox::SetStyle(TComboBoxStyle style) {
  style_ = style;
  if (QWidget* w = Widget()) {
    Combo(w)->setEditable(style != csDropDownList);
    // Changing editable makes or destroys the combo's line edit, so the widget's parts are taken
    // up anew.
    AdoptWidgetParts();
  }
}

void TComboBox::SetDropDownCount(int count) {
  dropDownCount_ = std::max(count, 1);
  if (QWidget* w = Widget()) Combo(w)->setMaxVisibleItems(dropDownCount_);
}

bool TComboBox::DroppedDown() const {
  QWidget* w = Widget();
  return w && Combo(w)->view()->isVisible();
}

void TComboBox::SetDroppedDown(bool down) {
  QWidget* w = Widget();
  if (!w) return;
  if (down) {
    Combo(w)->showPopup();
  } else {
    Combo(w)->hidePopup();
  }
}

TRect TComboBox::DropButtonRect() const {
  QWidget* w = Widget();
  if (!w) return TRect{};
  QStyleOptionComboBox option;
  option.initFrom(w);
  option.editable = Combo(w)->isEditable();
  option.frame = Combo(w)->hasFrame();
  QRect r = w->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, w);
  r = r.translated(w->pos()).intersected(QRect(0, 0, ClientWidth(), ClientHeight()));
  // QRect's right and bottom are the last pixels inside, while TRect's lie one past them: a button
  // at 124, 17 wide, has right() 140 and gives 141.
  return Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

void TComboBox::DroppingDown() {
  if (OnDropDown) OnDropDown(this);
}

AnsiString TComboBox::GetText() const {
  QWidget* w = Widget();
  if (!w) return TWidgetControl::GetText();
  return FromQt(Combo(w)->currentText());
}

void TComboBox::StoreText(const AnsiString& text) {
  TControl::StoreText(text);
  int index = items_.IndexOf(text);
  // A drop-down list can show only its own items, so text found in none of them selects nothing.
  // The other styles keep the free text, written after the index because setCurrentIndex replaces
  // it.
  if (style_ == csDropDownList) {
    SetItemIndex(index);
    return;
  }
  itemIndex_ = index;
  if (QWidget* w = Widget()) {
    Combo(w)->blockSignals(true);
    Combo(w)->setCurrentIndex(index);
    Combo(w)->setEditText(ToQt(text));
    Combo(w)->blockSignals(false);
  }
}

void TComboBox::Picked() {
  Click();
  if (OnSelect) {
    OnSelect(this);
  } else if (OnChange) {
    OnChange(this);
  }
}

bool TComboBox::ForwardsKey(WORD key) const {
  switch (key) {
    case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT: case VK_F4: return true;
    // These keys work on the edit's text and caret, so they are forwarded only where there is an
    // edit.
    case VK_LEFT: case VK_RIGHT: case VK_HOME: case VK_END: case VK_DELETE: return style_ != csDropDownList;
  }
  return false;
}

bool TComboBox::AcceptsTyping() const {
  QWidget* w = Widget();
  return w && Combo(w)->lineEdit();
}

void TComboBox::Type(const std::string& typed) {
  // The line edit is used without a check: call this only while AcceptsTyping holds.
  QLineEdit* edit = Combo(Widget())->lineEdit();
  if (IsControlCharacter(typed)) {
    if (typed[0] != kBackspace) return;
    edit->backspace();
  } else {
    // Selected text is about to be replaced, so it does not count. With MaxLength 10 and 8 bytes
    // outside the selection a two-byte character fits; with 9 it would make 11, so the grid of
    // text stays as it was and no Change runs.
    if (MaxLength > 0 && GbkLengthOutsideSelection(edit) + static_cast<int>(typed.size()) > MaxLength) {
      MessageBeep(0);
      return;
    }
    edit->insert(ToQt(AnsiString(typed)));
  }
  Change();
}
