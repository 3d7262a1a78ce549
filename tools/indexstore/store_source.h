// The readable source of the system indicator store (UTF-8 text, see
// formula/store/indicators/system_store.txt): groups of indicators with every
// field of a store entry.
#pragma once

#include <string>
#include <vector>

#include "formula/store/index_group.h"

struct SourceError {
  int line = 0;
  std::string message;
};

// Builds the groups (GBK texts, every indicator compiled and flagged as a
// system indicator) from the source text; false with the first error, a
// compile error included. `groups` receives the list's head.
bool BuildStoreFromSource(const std::string& utf8, CZtIndexGroup*& groups, SourceError& error);
