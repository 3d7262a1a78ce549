/*
 * Maps view kinds to the constructors that build them. Registering a kind again replaces its
 * constructor, and a null one removes it; a kind without an entry gets a plain TMultiViewChild.
 */
#include "shell/view/registry.h"

#include <map>

namespace {

std::map<int, ViewConstructor>& Registry() {
  // Built at the first call, so a registration made during static initialisation finds the map
  // ready.
  static std::map<int, ViewConstructor> registry;
  return registry;
}

}  // namespace

void RegisterViewKind(int kind, ViewConstructor constructor) {
  if (constructor) {
    Registry()[kind] = constructor;
  } else {
    Registry().erase(kind);
  }
}

bool ViewKindRegistered(int kind) { return Registry().count(kind) != 0; }

TMultiViewChild* CreateViewOfKind(int kind, TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                                  ViewHistory* history) {
  auto it = Registry().find(kind);
  if (it != Registry().end()) return it->second(page, record, cellData, history);
  return new TMultiViewChild(page, cellData, history);
}

TMultiViewChild* CreateViewForKind(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                                   ViewHistory* history) {
  if (!record) return new TMultiViewChild(page, cellData, history);
  return CreateViewOfKind(record->attr.kind, page, record, cellData, history);
}
