// The indicator store as the keyboard wizard searches it.
#pragma once

#include <vector>

#include "shell/commands/smart_kb_search.h"

class CZtIndex;
class CZtIndexManager;

// Numbers the store's indicators through all groups in store order. The
// numbering is taken when Count is called, so take Count before Name.
class StoreIndicators : public SmartKBIndicators {
 public:
  explicit StoreIndicators(const CZtIndexManager& store) : store_(store) {}
  int Count() const override;
  const char* Name(int n) const override;
  const char* Description(int n) const override;

 private:
  const CZtIndexManager& store_;
  mutable std::vector<const CZtIndex*> indexes_;
};
