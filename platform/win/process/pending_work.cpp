/*
 * Keeps the registered questions in a map ordered by id, so PendingWork asks the oldest first and
 * stops at the first answer that is not empty; ids count up from 1.
 */
#include "platform/win/process/pending_work.h"

#include <map>

namespace platform {
namespace {

std::map<int, std::function<std::string()>>& Questions() {
  static auto* questions = new std::map<int, std::function<std::string()>>;
  return *questions;
}

}  // namespace

int AddPendingWork(std::function<std::string()> underWay) {
  static int next = 0;
  Questions()[++next] = std::move(underWay);
  return next;
}

void RemovePendingWork(int id) { Questions().erase(id); }

std::string PendingWork() {
  for (const auto& [id, underWay] : Questions())
    if (std::string what = underWay(); !what.empty()) return what;
  return {};
}

}  // namespace platform
