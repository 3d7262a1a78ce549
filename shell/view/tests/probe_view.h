// A view for the frame's tests, registered for a kind in place of the real
// one: it takes the record it is made from (attributes and navigation list)
// and, as an intraday chart, switches between ticks and the minute trend
// and takes the day to show when the frame tells it to.
#pragma once

#include "shell/page/multi_view_child.h"
#include "shell/view/command.h"

namespace kxtest {

class ProbeView : public TMultiViewChild, public ViewCommandTarget {
 public:
  ProbeView(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData, ViewHistory* history)
      : TMultiViewChild(page, cellData, history) {
    if (!record) return;
    Attr = record->attr;
    Navigation = record->navigation;
  }
  int RunViewCommand(int command, LPARAM arg) override {
    if (Attr.kind != VIEW_KIND_TREND) return 0;
    if (command == kCmdShowDay) {
      shownDay = static_cast<PACKTIME>(arg);
      return 1;
    }
    if (command != kCmdToggleTickMode) return 0;
    Attr.viewFlags ^= kViewFlagTickMode;
    return 1;
  }
  static TMultiViewChild* Make(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                               ViewHistory* history) {
    return new ProbeView(page, record, cellData, history);
  }
  // The day the frame last told it to show; 0 before.
  PACKTIME shownDay = 0;
};

}  // namespace kxtest
