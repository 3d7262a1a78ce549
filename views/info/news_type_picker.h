// TSelNewsTypes: "选择新闻类型", the enabled news types on the left, the
// others on the right; "确定" returns mrOk. The chosen types are written as
// the filter by SaveChoice.
#pragma once

#include <vector>

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_edits.h"
#include "platform/vcl/vcl.h"

class TSelNewsTypes : public TForm {
 public:
  explicit TSelNewsTypes(TComponent* owner);

  // "添加 <-": the right list's current type to the end of the left list.
  void AddClick();
  // "删除 ->": the left list's current type to the end of the right list.
  void RemoveClick();
  bool Changed() const { return changed_; }
  const std::vector<int>& SelectedTypes() const { return leftIds_; }
  const std::vector<int>& AvailableTypes() const { return rightIds_; }
  // The filter holds exactly the selected types.
  void SaveChoice() const;

  TXPListBox* LeftList;
  TXPListBox* RightList;
  TXPButton* AddButton;
  TXPButton* RemoveButton;
  TXPButton* OkButton;
  TXPButton* CancelButton;

 private:
  void Move(TListBox* from, std::vector<int>& fromIds, TListBox* to, std::vector<int>& toIds);

  std::vector<int> leftIds_;
  std::vector<int> rightIds_;
  bool changed_ = false;
};
