/*
 * Keeps radio button children in step with a string list: a change of the list deletes and
 * rebuilds them, then lays them out in columns. A choice, clicked or set in code, runs through the
 * button's OnClick into ButtonClicked, which records the index and calls Click. updating_ shuts
 * that path during a rebuild or while the selection is cleared.
 */
#include "platform/vcl/controls/radio_group.h"

#include <algorithm>

#include "platform/vcl/controls/control_text.h"

namespace {

constexpr int kButtonIndent = 8;
constexpr int kSideRoom = 10;   // left indent plus the frame on the right
constexpr int kBottomRoom = 5;  // below the last row

}  // namespace

TRadioGroup::TRadioGroup(TComponent* owner) : TGroupBox(owner) {
  items_.OnChange = [this](TObject*) { MakeButtons(); };
}

TRadioGroup::~TRadioGroup() {
  // Members and bases are destroyed after this body; with the handlers cleared they cannot call
  // back into a half-destroyed group.
  items_.OnChange = nullptr;
  for (TRadioButton* b : buttons_) b->OnClick = nullptr;
}

TRadioButton* TRadioGroup::Buttons(int index) const {
  return index >= 0 && index < static_cast<int>(buttons_.size()) ? buttons_[static_cast<size_t>(index)] : nullptr;
}

void TRadioGroup::MakeButtons() {
  updating_ = true;
  for (TRadioButton* b : buttons_) delete b;
  buttons_.clear();
  for (int i = 0; i < items_.Count(); ++i) {
    auto* button = new TRadioButton(this);
    button->SetCaption(items_.Get(i));
    button->SetEnabled(Enabled());
    button->SetParent(this);
    button->OnClick = [this, button](TObject*) { ButtonClicked(button); };
    buttons_.push_back(button);
  }
  // The selection stays on its number, not its text; past the new end it is dropped.
  if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
  if (TRadioButton* checked = Buttons(itemIndex_)) checked->SetChecked(true);
  updating_ = false;
  ArrangeButtons();
}

void TRadioGroup::ArrangeButtons() {
  int count = static_cast<int>(buttons_.size());
  if (count == 0) return;
  // Rounded up: 5 buttons in 2 columns give 3 rows, the second column holding 2.
  int perColumn = (count + columns_ - 1) / columns_;
  int width = std::max((Width() - kSideRoom) / columns_, 0);
  int textHeight = TextExtentIn(Font(), AnsiString()).cy;
  int room = std::max(Height() - textHeight - kBottomRoom, 0);
  int height = room / perColumn;
  int top = textHeight + 1 + (room % perColumn) / 2;
  for (int i = 0; i < count; ++i)
    buttons_[static_cast<size_t>(i)]->SetBounds(kButtonIndent + (i / perColumn) * width, top + (i % perColumn) * height,
                                                width, height);
}

void TRadioGroup::ButtonClicked(TRadioButton* button) {
  if (updating_ || !button->Checked()) return;
  itemIndex_ = static_cast<int>(std::find(buttons_.begin(), buttons_.end(), button) - buttons_.begin());
  Click();
}

void TRadioGroup::SetItemIndex(int index) {
  if (index < -1) index = -1;
  // With an empty list this yields -1, so nothing is looked up.
  if (index >= items_.Count()) index = items_.Count() - 1;
  if (index == itemIndex_) return;
  // Clearing the selection does not run Click.
  if (index < 0) {
    updating_ = true;
    if (TRadioButton* old = Buttons(itemIndex_)) old->SetChecked(false);
    updating_ = false;
    itemIndex_ = -1;
    return;
  }
  Buttons(index)->SetChecked(true);  // unchecks the others and reports through ButtonClicked
}

void TRadioGroup::SetColumns(int columns) {
  // At least 1, because ArrangeButtons divides by it.
  columns_ = std::clamp(columns, 1, 16);
  ArrangeButtons();
}

void TRadioGroup::Resize() {
  ArrangeButtons();
  TGroupBox::Resize();
}

void TRadioGroup::FontChanged() {
  for (TRadioButton* b : buttons_) b->Font()->Assign(Font());
  ArrangeButtons();
  TGroupBox::FontChanged();
}

void TRadioGroup::EnabledChanged() {
  for (TRadioButton* b : buttons_) b->SetEnabled(Enabled());
  TGroupBox::EnabledChanged();
}
