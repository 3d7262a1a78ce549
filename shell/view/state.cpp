/*
 * Saves a view's settings in its cell data; without a CellStateSource only the linked mark is
 * written.
 */
#include "shell/view/state.h"

#include "shell/page/multi_view_main.h"

void TMultiViewMain::StoreViewState(TMultiViewChild* view) {
  if (!view || !view->CellData) return;
  if (auto* source = dynamic_cast<CellStateSource*>(view)) source->StoreCellState(*view->CellData);
  view->CellData->linked = view->Linked ? 1 : 0;
}
