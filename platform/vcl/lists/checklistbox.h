// TCheckListBox: a list box with a check box before each item. A click on an
// item's check box, or Space on the current item, turns its check over and
// runs OnClickCheck; setting Checked in code runs nothing. A check stays with
// its item when other items come and go.
#pragma once

#include <vector>

#include "platform/vcl/lists/listbox.h"

class TCheckListBox : public TListBox {
 public:
  explicit TCheckListBox(TComponent* owner);
  // False outside the list; setting outside the list does nothing.
  bool Checked(int index) const;
  void SetChecked(int index, bool checked);
  TNotifyEvent OnClickCheck;

  void DefaultHandler(TMessage& message) override;

 protected:
  void WidgetCreated() override;

 private:
  void ShowCheck(int index);
  bool OnCheckBox(TPoint p, int index) const;
  void Toggle(int index);
  std::vector<char> checks_;
};
