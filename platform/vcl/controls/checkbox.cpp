#include "platform/vcl/controls/checkbox.h"

#include <QCheckBox>
#include <QRadioButton>

namespace {

constexpr int kDefaultWidth = 97;
constexpr int kDefaultHeight = 17;

Qt::CheckState QtState(TCheckBoxState s) {
  return s == cbChecked ? Qt::Checked : s == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked;
}

}  // namespace

TCheckBox::TCheckBox(TComponent* owner) : TButtonControl(owner) { SetBounds(0, 0, kDefaultWidth, kDefaultHeight); }

QWidget* TCheckBox::CreateWidget(QWidget* parent) { return new QCheckBox(parent); }

void TCheckBox::WidgetCreated() {
  TButtonControl::WidgetCreated();
  auto* box = static_cast<QCheckBox*>(Widget());
  box->setTristate(true);
  box->setCheckState(QtState(state_));
}

void TCheckBox::SetState(TCheckBoxState state) {
  if (state == state_) return;
  state_ = state;
  if (QWidget* w = Widget()) static_cast<QCheckBox*>(w)->setCheckState(QtState(state));
  Click();
}

void TCheckBox::Pressed() {
  switch (state_) {
    case cbUnchecked: SetState(cbChecked); break;
    case cbChecked: SetState(AllowGrayed ? cbGrayed : cbUnchecked); break;
    case cbGrayed: SetState(cbUnchecked); break;
  }
}

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) {
  SetBounds(0, 0, kDefaultWidth, kDefaultHeight);
}

QWidget* TRadioButton::CreateWidget(QWidget* parent) {
  auto* radio = new QRadioButton(parent);
  radio->setAutoExclusive(false);
  return radio;
}

void TRadioButton::WidgetCreated() {
  TButtonControl::WidgetCreated();
  static_cast<QRadioButton*>(Widget())->setChecked(checked_);
}

void TRadioButton::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  if (QWidget* w = Widget()) static_cast<QRadioButton*>(w)->setChecked(checked);
  if (!checked) return;
  if (TWinControl* parent = Parent()) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      auto* other = dynamic_cast<TRadioButton*>(parent->Controls(i));
      if (other && other != this) other->SetChecked(false);
    }
  }
  Click();
}
