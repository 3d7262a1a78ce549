// Builds a form's controls in code: a new control owned by the form, shown
// inside `parent` at the given bounds.
#pragma once

#include "platform/vcl/vcl.h"

template <typename Control>
Control* PlaceControl(TForm* form, TWinControl* parent, int left, int top, int width, int height) {
  auto* control = new Control(form);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}
