// The data window: a panel over the chart that shows the values under the
// pointer. The pointer passes through it to the chart, so that the chart
// keeps tracking a pointer over it (the cross-hair and its labels stay) and
// reads a press on it as one on the chart.
#pragma once

#include "platform/vcl/vcl.h"

class TDataWindowPanel : public TPanel {
 public:
  explicit TDataWindowPanel(TComponent* owner) : TPanel(owner) {}

 protected:
  void WndProc(TMessage& message) override;
};
