/*
 * Ties the trend view kind to its form's factory function.
 */
#include "charts/install.h"

#include "charts/trend/rend_form.h"
#include "shell/view/registry.h"

void InstallCharts() { RegisterViewKind(VIEW_KIND_TREND, &TRendForm::Make); }
