// TListBox: a list of texts to pick from. OnClick runs when the user picks an
// item with the mouse or the arrow keys (not when ItemIndex is set in code).
// Moving its scroll bars sends it WM_VSCROLL and WM_HSCROLL (code, position),
// with SB_ENDSCROLL once the thumb is let go.
#pragma once

#include "platform/vcl/item_strings.h"
#include "platform/vcl/widget_control.h"

class TListBox : public TWidgetControl {
 public:
  explicit TListBox(TComponent* owner);
  TStrings* Items() { return &items_; }
  int Count() const { return items_.Count(); }
  void Clear() { items_.Clear(); }

  // -1: none.
  int ItemIndex() const;
  void SetItemIndex(int index);
  bool Selected(int index) const;
  void SetSelected(int index, bool selected);
  int SelCount() const;
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool multiSelect);
  bool Sorted() const { return items_.Sorted; }
  // Sorting an unsorted list reorders it once.
  void SetSorted(bool sorted);
  // The first item shown.
  int TopIndex() const;
  void SetTopIndex(int index);
  int ItemHeight() const;
  // The item at p (client coordinates), or -1.
  int ItemAtPos(TPoint p) const;

  void DefaultHandler(TMessage& message) override;

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void WidgetCreated() override;
  bool ForwardsKey(WORD key) const override;

 private:
  TItemStrings items_;
  int itemIndex_ = -1;
  bool multiSelect_ = false;
};
