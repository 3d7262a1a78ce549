// TRadioGroup: a group box of radio buttons made from the lines of Items, in
// Columns columns filled top to bottom. ItemIndex is the checked button (-1
// none); choosing one, by a click or by setting ItemIndex, runs OnClick.
#pragma once

#include <vector>

#include "platform/vcl/controls/checkbox.h"
#include "platform/vcl/drawn/panel.h"
#include "platform/vcl/core/strings.h"

class TRadioGroup : public TGroupBox {
 public:
  explicit TRadioGroup(TComponent* owner);
  ~TRadioGroup() override;
  TStrings* Items() { return &items_; }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  int Columns() const { return columns_; }
  void SetColumns(int columns);
  // The button of item `index`, or null.
  TRadioButton* Buttons(int index) const;

 protected:
  void Resize() override;
  void FontChanged() override;
  void EnabledChanged() override;

 private:
  void MakeButtons();
  void ArrangeButtons();
  void ButtonClicked(TRadioButton* button);
  TStringList items_;
  std::vector<TRadioButton*> buttons_;
  int itemIndex_ = -1;
  int columns_ = 1;
  bool updating_ = false;
};
