// A view that keeps its own settings in its cell's data implements this: the
// page asks it to write them there before the view is saved or replaced, so
// that the cell keeps them for the next view of that kind and for the page
// file.
#pragma once

#include "shell/page/cell_data.h"

class CellStateSource {
 public:
  virtual ~CellStateSource() = default;
  // Writes the view's current settings into the fields of the cell data that
  // belong to its kind; may also update its own record (a quote list's top row).
  virtual void StoreCellState(MVCDATA_12& cellData) = 0;
};
