#include "platform/win/process/change_guard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> gReported;

// Changes made one after the other pass; a change made while another of the
// same structure is under way is reported once, by the structure's name,
// and another structure's change inside it is not.
TEST(ChangeGuard, OnlyAChangeInsideAnUnfinishedOneOfTheSameStructureIsReported) {
  const platform::ReentryReport previous =
      platform::SetReentryReport([](const char* structure) { gReported.emplace_back(structure); });
  gReported.clear();
  platform::ChangeGuard queue("queue");
  platform::ChangeGuard layout("layout");
  { platform::ChangeScope first(queue); }
  { platform::ChangeScope second(queue); }
  {
    platform::ChangeScope outer(queue);
    platform::ChangeScope other(layout);
    EXPECT_TRUE(queue.Changing());
    platform::ChangeScope inner(queue);
  }
  EXPECT_FALSE(queue.Changing());
  platform::SetReentryReport(previous);
  EXPECT_EQ(gReported, std::vector<std::string>{"queue"});
}

}  // namespace
