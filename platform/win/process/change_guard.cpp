/*
 * Raises a guard's depth as a change starts and calls the installed hook when the depth was
 * already above zero.
 */
#include "platform/win/process/change_guard.h"

namespace platform {

namespace {

ReentryReport gReport = nullptr;

}  // namespace

ChangeScope::ChangeScope(ChangeGuard& guard) : guard_(guard) {
  if (guard_.depth_++ > 0 && gReport) gReport(guard_.structure_);
}

ReentryReport SetReentryReport(ReentryReport report) {
  ReentryReport previous = gReport;
  gReport = report;
  return previous;
}

}  // namespace platform
