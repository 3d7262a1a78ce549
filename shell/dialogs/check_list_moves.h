// Moving the selected items of a check list one place up or down, each item
// with its text, object and check: an item moves only when its neighbour in
// that direction is not selected, so a selected block stops at the end.
#pragma once

#include "platform/vcl/vcl.h"

void MoveSelectedItemsUp(TCheckListBox& list);
void MoveSelectedItemsDown(TCheckListBox& list);
