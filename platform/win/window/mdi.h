// Multiple-document windows: the message an MDI child gets as it becomes, or
// stops being, the active child of its frame.
#pragma once

#include "platform/win/types.h"

// wParam: the child that stops being active; lParam: the child that becomes it.
#define WM_MDIACTIVATE 0x0222
