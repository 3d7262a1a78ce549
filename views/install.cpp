#include "views/install.h"

#include "shell/frame/service_standins.h"
#include "shell/page/view_attr.h"
#include "shell/view/registry.h"
#include "views/info/install_info.h"
#include "views/quotelist/column_schemes.h"
#include "views/quotelist/report.h"

void InstallViews() {
  RegisterViewKind(VIEW_KIND_REPORT, TReport::Make);
  gSaveColumnTables = SaveColumnTables;
  InstallInfoViews();
}
