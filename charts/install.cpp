#include "charts/install.h"

#include "charts/base/base_chart_view.h"
#include "shell/view/registry.h"

void InstallCharts() { RegisterViewKind(VIEW_KIND_TREND, &TBaseChartView::Make); }
