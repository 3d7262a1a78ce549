// The controls a form owns, counted by class name, so that a form's test can
// say which of its edits, buttons, list boxes and radio buttons are styled
// (header only).
#pragma once

#include <map>
#include <string>

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_check_box.h"
#include "controls/xp/xp_combo_box.h"
#include "controls/xp/xp_edits.h"
#include "controls/xp/xp_price_edit.h"
#include "controls/xp/xp_radio_button.h"
#include "platform/vcl/vcl.h"

namespace styled_test {

using ControlCensus = std::map<std::string, int>;

// The name of the most derived class among those counted; "" for others.
inline std::string CountedClass(TComponent* c) {
  if (dynamic_cast<TXPButton*>(c)) return "TXPButton";
  if (dynamic_cast<TXPPushRadioButton*>(c)) return "TXPPushRadioButton";
  if (dynamic_cast<TXPRadioButton*>(c)) return "TXPRadioButton";
  if (dynamic_cast<TXPCheckBox*>(c)) return "TXPCheckBox";
  if (dynamic_cast<TXPPriceEdit*>(c)) return "TXPPriceEdit";
  if (dynamic_cast<TXPEdit*>(c)) return "TXPEdit";
  if (dynamic_cast<TXPListBox*>(c)) return "TXPListBox";
  if (dynamic_cast<TXPComboBox*>(c)) return "TXPComboBox";
  if (dynamic_cast<TButton*>(c)) return "TButton";
  if (dynamic_cast<TRadioButton*>(c)) return "TRadioButton";
  if (dynamic_cast<TCheckBox*>(c)) return "TCheckBox";
  if (dynamic_cast<TEdit*>(c)) return "TEdit";
  if (dynamic_cast<TListBox*>(c)) return "TListBox";
  if (dynamic_cast<TComboBox*>(c)) return "TComboBox";
  return "";
}

// Every counted control that `owner` owns, directly or through what it owns.
inline void CountControls(TComponent* owner, ControlCensus& census) {
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    TComponent* c = owner->Components(i);
    if (std::string name = CountedClass(c); !name.empty()) ++census[name];
    CountControls(c, census);
  }
}

inline ControlCensus CountControls(TComponent* owner) {
  ControlCensus census;
  CountControls(owner, census);
  return census;
}

}  // namespace styled_test
