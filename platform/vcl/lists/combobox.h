// TComboBox: an edit with a drop-down list (csDropDown) or a drop-down list
// alone (csDropDownList). When the user picks an item, OnClick runs, then
// OnSelect (or OnChange when there is no OnSelect); typing in the edit runs
// OnChange. Setting ItemIndex or Text in code runs nothing. OnDropDown runs
// as the list is about to drop down, however it was asked to.
#pragma once

#include "platform/vcl/lists/item_strings.h"
#include "platform/vcl/text/typing_control.h"

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };

class TComboBox : public TTypingControl {
 public:
  explicit TComboBox(TComponent* owner);
  TStrings* Items() { return &items_; }
  int ItemIndex() const;
  void SetItemIndex(int index);
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle style);
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int count);
  // In GBK bytes; 0: no limit.
  int MaxLength = 0;
  bool Sorted() const { return items_.Sorted; }
  void SetSorted(bool sorted) { items_.Sorted = sorted; }
  bool DroppedDown() const;
  void SetDroppedDown(bool down);
  // The drop-down button in client coordinates (empty before the window is made).
  TRect DropButtonRect() const;

  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;

 protected:
  // Only a combo box the user types into has an edit field.
  int LineCount() override { return style_ == csDropDownList ? 0 : 1; }
  QWidget* CreateWidget(QWidget* parent) override;
  void WidgetCreated() override;
  AnsiString GetText() const override;
  void StoreText(const AnsiString& text) override;
  bool ForwardsKey(WORD key) const override;
  // Only the edit of csDropDown and csSimple takes typing.
  bool AcceptsTyping() const override;

 private:
  void Picked();
  void DroppingDown();
  void Type(const std::string& typed) override;
  TItemStrings items_;
  int itemIndex_ = -1;
  TComboBoxStyle style_ = csDropDown;
  int dropDownCount_ = 8;
};
