/*
 * Lets the user divide the named news types between a selected and an available list. The
 * constructor fills both lists from the stored filter, and the buttons and double clicks all end
 * in Move, which carries one type across. Nothing is written to the file until the caller runs
 * SaveChoice, so a cancelled dialog leaves the filter as it was.
 */
#include "views/info/news_type_picker.h"

#include "foundation/windows/place_control.h"
#include "views/info/news_types.h"

namespace {

// The picker reads names with a 256-byte buffer.
std::string PickerName(int type) {
  char key[16], value[256] = {};
  std::snprintf(key, sizeof key, "ID%d", type);
  GetPrivateProfileStringA(kNewsTypeSection, key, "", value, sizeof value, kNewsTypeIni);
  return value;
}

}  // namespace

TSelNewsTypes::TSelNewsTypes(TComponent* owner) : TForm(owner) {
  SetCaption("选择新闻类型");
  SetBorderStyle(bsDialog);
  Position = poDesktopCenter;
  SetClientWidth(420);
  SetClientHeight(300);
  auto* leftHead = PlaceControl<TLabel>(this, this, 12, 8, 150, 16);
  leftHead->SetCaption("已选择的类型:");
  auto* rightHead = PlaceControl<TLabel>(this, this, 258, 8, 150, 16);
  rightHead->SetCaption("可供选择的类型:");
  LeftList = PlaceControl<TXPListBox>(this, this, 12, 28, 150, 228);
  RightList = PlaceControl<TXPListBox>(this, this, 258, 28, 150, 228);
  AddButton = PlaceControl<TXPButton>(this, this, 172, 90, 76, 25);
  AddButton->SetCaption("添加 <-");
  RemoveButton = PlaceControl<TXPButton>(this, this, 172, 130, 76, 25);
  RemoveButton->SetCaption("删除 ->");
  OkButton = PlaceControl<TXPButton>(this, this, 252, 266, 75, 25);
  OkButton->SetCaption("确定");
  OkButton->SetDefault(true);
  OkButton->ModalResult = mrOk;
  CancelButton = PlaceControl<TXPButton>(this, this, 333, 266, 75, 25);
  CancelButton->SetCaption("取消");
  CancelButton->Cancel = true;
  CancelButton->ModalResult = mrCancel;
  AddButton->OnClick = [this](TObject*) { AddClick(); };
  RemoveButton->OnClick = [this](TObject*) { RemoveClick(); };
  RightList->OnDblClick = [this](TObject*) { AddClick(); };
  LeftList->OnDblClick = [this](TObject*) { RemoveClick(); };

  const NewsFilterMask filter = ReadNewsTypeFilter();
  for (int type = 1; type <= kNewsTypeCount; ++type) {
    const std::string name = PickerName(type);
    if (name.empty()) continue;
    if (filter.Has(type)) {
      LeftList->Items()->Add(name.c_str());
      // Each id vector runs parallel to its list box: entry n is the type shown in row n. The
      // lists must therefore stay unsorted and change only together with their vectors.
      leftIds_.push_back(type);
    } else {
      RightList->Items()->Add(name.c_str());
      rightIds_.push_back(type);
    }
  }
  if (LeftList->Count() > 0) LeftList->SetItemIndex(0);
  if (RightList->Count() > 0) RightList->SetItemIndex(0);
  Created();
}

// Appends the current row to the other list and then deletes it here, text and id in step. The
// selection goes to the row above: moving row 2 selects row 1, moving row 0 selects the new row 0.
// Without a current row nothing happens.
void TSelNewsTypes::Move(TListBox* from, std::vector<int>& fromIds, TListBox* to, std::vector<int>& toIds) {
  const int at = from->ItemIndex();
  if (from->Count() == 0 || at < 0 || at >= static_cast<int>(fromIds.size())) return;
  to->Items()->Add(from->Items()->Strings(at));
  toIds.push_back(fromIds[at]);
  from->Items()->Delete(at);
  fromIds.erase(fromIds.begin() + at);
  if (from->Count() > 0) from->SetItemIndex(at > 0 ? at - 1 : 0);
  // Stays set even when the type is later moved back.
  changed_ = true;
}

void TSelNewsTypes::AddClick() { Move(RightList, rightIds_, LeftList, leftIds_); }

void TSelNewsTypes::RemoveClick() { Move(LeftList, leftIds_, RightList, rightIds_); }

// Starts from an empty mask, so an enabled type that has no name, and hence no row, loses its bit
// here.
void TSelNewsTypes::SaveChoice() const {
  NewsFilterMask filter;
  for (int type : leftIds_) filter.Set(type);
  WriteNewsTypeFilter(filter);
}
