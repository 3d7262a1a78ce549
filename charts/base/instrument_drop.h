// Dropping an instrument on a chart: the chart's window takes drops as a
// quote list does, through the hand-off file and WM_INSTRUMENT_DROP.
#pragma once

#include "views/dragdrop/drag_objects.h"

class CDrawViewDropTarget : public InstrumentDropTarget {
 public:
  using InstrumentDropTarget::InstrumentDropTarget;
};
