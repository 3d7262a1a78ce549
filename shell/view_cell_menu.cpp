// The blank cell's context menu.
#include "shell/multi_view_child.h"

void TMultiViewChild::BuildMenu() {}

void TMultiViewChild::MVCPM1Popup() {}
