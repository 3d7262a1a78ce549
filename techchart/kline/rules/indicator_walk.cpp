/*
 * Finds the neighbour of a name in a list in one or two passes, comparing without regard to case
 * and treating the list as a ring.
 */
#include "techchart/kline/rules/indicator_walk.h"

#include "platform/win/text/crt.h"

namespace {

bool Same(const std::string& name, const char* current) { return _stricmp(name.c_str(), current) == 0; }

}  // namespace

std::string PreviousIndicatorName(const std::vector<std::string>& names, const char* current) {
  std::string previous;
  for (const std::string& name : names) {
    if (Same(name, current)) {
      // Empty means current came first, so the walk goes on and ends with the last other name.
      if (!previous.empty()) return previous;
      continue;
    }
    previous = name;
  }
  return previous;
}

std::string NextIndicatorName(const std::vector<std::string>& names, const char* current) {
  bool found = false;
  for (const std::string& name : names) {
    if (!found) {
      found = Same(name, current);
    } else if (!Same(name, current)) {
      return name;
    }
  }
  if (!found) return "";
  for (const std::string& name : names)
    if (!Same(name, current)) return name;
  return "";
}
