// The intraday chart's kind shown by the chart base alone, until the
// intraday chart fills it: the side panel and detail grid of the instrument
// over the tick and minute agents, the menu, the paging buttons, and an
// empty chart area.
#pragma once

#include "charts/base/draw_view.h"

class TBaseChartView : public TDrawView {
 public:
  TBaseChartView(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData, ViewHistory* history);
  static TMultiViewChild* Make(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                               ViewHistory* history);

  int Notify(int code, DWORD instrument, int a, LPARAM b) override;
  void LoadContent() override;
  void CollectSubscriptions(EArray<STKMS>& list) override;
  void WndProc(TMessage& message) override;
  void ResetDay() override;
  void ReloadData() override;

 protected:
  void Paint() override;

 private:
  void Subscribe();
  void Unsubscribe();
  void Refresh();
};
