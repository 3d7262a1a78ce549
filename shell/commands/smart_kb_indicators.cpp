/*
 * Flattens the store's groups into one list of pointers, so that a running number stands for an
 * indicator; Count rebuilds the list, and Name and Description give "" for a number outside it.
 */
#include "shell/commands/smart_kb_indicators.h"

#include "formula/store/index_manager.h"

int StoreIndicators::Count() const {
  indexes_.clear();
  for (const CZtIndexGroup* group = store_.FirstGroup(); group; group = group->next)
    for (const CZtIndex* index = group->first; index; index = index->next) indexes_.push_back(index);
  return static_cast<int>(indexes_.size());
}

const char* StoreIndicators::Name(int n) const {
  return n >= 0 && n < static_cast<int>(indexes_.size()) ? indexes_[n]->name : "";
}

const char* StoreIndicators::Description(int n) const {
  return n >= 0 && n < static_cast<int>(indexes_.size()) ? indexes_[n]->description : "";
}
