// The overlay and indicator operations other handlers call, before the
// overlay commands exist: nothing to leave and no walk.
#include "techchart/kline/tech_form.h"

void TTechForm::EndSpread() {}
void TTechForm::PrevPaneIndicator() {}
void TTechForm::NextPaneIndicator() {}
