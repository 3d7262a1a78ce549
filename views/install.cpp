#include "views/install.h"

#include "shell/page/view_attr.h"
#include "shell/view/registry.h"
#include "views/info/install_info.h"

void InstallViews() { InstallInfoViews(); }
