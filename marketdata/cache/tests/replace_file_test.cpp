#include "marketdata/cache/replace_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/process/kill_runs.h"
#include "platform/testing/process/sync_log.h"
#include "platform/testing/process/temp_dir.h"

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

std::string Contents(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Put(const char* path, const std::string& bytes, WORD year) {
  ASSERT_TRUE(ReplaceFileContents(path, bytes.data(), bytes.size()));
  SYSTEMTIME day{};
  day.wYear = year;
  day.wMonth = 3;
  day.wDay = 9;
  FILETIME stamp{};
  ASSERT_TRUE(SystemTimeToFileTime(&day, &stamp));
  const HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &stamp));
  CloseHandle(file);
}

WORD YearWritten(const char* path) {
  const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  FILETIME written{};
  SYSTEMTIME day{};
  const bool known = GetFileTime(file, nullptr, nullptr, &written) && FileTimeToSystemTime(&written, &day);
  CloseHandle(file);
  return known ? day.wYear : 0;
}

// A copy installed over a file brings its last-write time along; one that
// cannot be read leaves the old file as it was.
TEST(ReplaceFileTest, ACopyComesWithItsDateOrNotAtAll) {
  platform::ScopedTempDir folder;
  Put("MKINFO.CFG", "old", 2001);
  Put("updt.tmp", "newer", 2009);
  ASSERT_TRUE(ReplaceFileWithCopyOf("updt.tmp", "MKINFO.CFG"));
  EXPECT_EQ(Contents("MKINFO.CFG"), "newer");
  EXPECT_EQ(YearWritten("MKINFO.CFG"), 2009);
  EXPECT_FALSE(ReplaceFileWithCopyOf("missing.tmp", "MKINFO.CFG"));
  EXPECT_EQ(Contents("MKINFO.CFG"), "newer");
  EXPECT_EQ(Contents("MKINFO.CFG.new"), "<missing>");
}

// Killed anywhere in an install, the target holds one whole version.
TEST(ReplaceFileTest, AKilledInstallLeavesTheOldFileOrTheNewOne) {
  platform::ScopedTempDir folder;
  const std::string older(120'000, 'o');
  const std::string newer(200'000, 'n');
  Put("older.tmp", older, 2001);
  Put("newer.tmp", newer, 2009);
  Put("MKINFO.CFG", older, 2001);
  int torn = 0;
  ASSERT_TRUE(platform::KillRepeatedly(
      // Killed part-way: what the file holds after is the check.
      24, [](int step) { (void)ReplaceFileWithCopyOf(step % 2 ? "older.tmp" : "newer.tmp", "MKINFO.CFG"); },
      [&](int, int) {
        const std::string now = Contents("MKINFO.CFG");
        const WORD year = YearWritten("MKINFO.CFG");
        if (!(now == older && year == 2001) && !(now == newer && year == 2009)) ++torn;
      }));
  EXPECT_EQ(torn, 0);
}

}  // namespace
