// The defaults of a new view of a given kind, and of a new cell, from
// %sdefui.ini [UI] and ..\CFG\SETTING.INI [PARAMETER] SysBlocks.
#pragma once

#include <string>
#include <vector>

#include "shell/page/cell_data.h"

// Clears the record, stores the kind and fills the defaults of that kind. 1
// for the kinds of the view table; 0 for any other kind (0 included), with
// only the fields common to all kinds filled: instrument, current block,
// display options and detail items.
int SetViewAttrDefaults(int kind, VIEW_ATTR_12* record);

// A new cell's data: quote-list and K-line defaults, intraday pane count 2,
// not linked, information panel from [UI] InfoVisible, main-chart overlays
// from the names after the first in [UI] MainGraph.
void FillNewCellData(MVCDATA_12& data);

// SysBlocks split at single blanks; names shorter than 3 or longer than 15
// bytes are left out.
std::vector<std::string> SystemBlockNames();
