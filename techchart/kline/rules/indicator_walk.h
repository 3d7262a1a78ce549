// The walks through the store's sub-chart indicators that step a pane's
// indicator back and forth.
#pragma once

#include <string>
#include <vector>

// The name before `current` in `names` (store order), wrapping from the
// first to the last; the last when `current` is absent. Empty when there is
// no other name.
std::string PreviousIndicatorName(const std::vector<std::string>& names, const char* current);
// The name after `current`, wrapping from the last to the first; empty when
// `current` is absent or there is no other name.
std::string NextIndicatorName(const std::vector<std::string>& names, const char* current);
