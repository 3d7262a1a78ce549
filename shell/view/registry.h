// Which class shows which view kind: the view parts register their
// constructors; a kind nobody registered is shown as a blank cell.
#pragma once

#include "shell/page/multi_view_child.h"

// Builds a view of the record's kind (or of its defaults without a record)
// in the page, with the cell's data and history (null: the view makes them).
using ViewConstructor = TMultiViewChild* (*)(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                                            ViewHistory* history);

void RegisterViewKind(int kind, ViewConstructor constructor);
bool ViewKindRegistered(int kind);
// The registered view of that kind, given the record or none; a blank cell
// for kinds nobody registered.
TMultiViewChild* CreateViewOfKind(int kind, TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                                  ViewHistory* history);
// The registered view of the record's kind; a blank TMultiViewChild, given
// no record, for kind 0 and for kinds nobody registered.
TMultiViewChild* CreateViewForKind(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                                   ViewHistory* history);
