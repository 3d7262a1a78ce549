#include "marketdata/cache/replace_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/sync_log.h"
#include "platform/testing/temp_dir.h"

namespace {

// A power loss after the call keeps the new contents: they are on disk before
// the rename, and the rename is on disk before the call returns.
TEST(ReplaceFileTest, TheContentsAndThenTheNewNameReachTheDisk) {
  platform::ScopedTempDir folder;
  platform::SyncLog log;
  ASSERT_TRUE(ReplaceFileContents("data.bin", "new", 3));
  const std::vector<platform::SyncedPath> synced = log.Synced();
  ASSERT_EQ(synced.size(), 2u);
  EXPECT_FALSE(synced[0].folder);
  EXPECT_EQ(synced[0].path, folder.path() + "/data.bin.new");
  EXPECT_TRUE(synced[1].folder);
  EXPECT_EQ(synced[1].path, folder.path());
}

}  // namespace
