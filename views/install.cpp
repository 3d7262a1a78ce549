/*
 * Hooks the views library into the shell: two view kinds go into the registry as factories, the
 * quote board factory and the column saver go into global hooks, and the remaining parts are
 * joined through their own install functions.
 */
#include "views/install.h"

#include "shell/frame/window/service_standins.h"
#include "shell/page/view_attr.h"
#include "shell/view/registry.h"
#include "views/blocks/install_blocks.h"
#include "views/board/quote_board.h"
#include "views/dragdrop/install_dragdrop.h"
#include "views/info/install_info.h"
#include "views/picker/install_picker.h"
#include "views/quotelist/column_schemes.h"
#include "views/quotelist/report.h"
#include "views/ranking/inte_sort.h"

void InstallViews() {
  RegisterViewKind(VIEW_KIND_REPORT, TReport::Make);
  RegisterViewKind(VIEW_KIND_RANKING, TInteSort::Make);
  gMakeQuoteBoard = TQuoteBoard::Make;
  gSaveColumnTables = SaveColumnTables;
  InstallInfoViews();
  InstallBlockDialogs();
  InstallInstrumentPicker();
  InstallDragDrop();
}
