#include "marketdata/cache/replace_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/process/kill_runs.h"
#include "platform/testing/process/process_beside.h"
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
  EXPECT_TRUE(synced[0].path.starts_with(folder.path() + "/data.bin.new.")) << synced[0].path;
  EXPECT_TRUE(synced[1].folder);
  EXPECT_EQ(synced[1].path, folder.path());
}

// The files of the current folder whose names begin with `stem`.
std::vector<std::string> FilesNamed(const std::string& stem) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(stem)) names.push_back(name);
  }
  return names;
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
  EXPECT_EQ(FilesNamed("MKINFO.CFG.new"), std::vector<std::string>{});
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

// Two programs saving one file at once (a big and a small version, each with
// its own header) never fail and never leave a mix of the two.
TEST(ReplaceFileTest, TwoProgramsSavingOneFileAtOnceLeaveOneWholeVersion) {
  platform::ScopedTempDir folder;
  const std::string big = "BIG" + std::string(200'000, 'b');
  const std::string small = "SMALL" + std::string(3'000, 's');
  platform::testing::ProcessBeside other(
      [&](int) { return ReplaceFileContents("ztpage.idx", big.data(), big.size()); });
  ASSERT_TRUE(other.Stepped(1, 10'000));
  int failed = 0, torn = 0;
  for (int round = 0; round < 100; ++round) {
    failed += !ReplaceFileContents("ztpage.idx", small.data(), small.size());
    const std::string now = Contents("ztpage.idx");
    torn += now != big && now != small;
  }
  ASSERT_TRUE(other.Stepped(2, 10'000));
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(other.Failed(), 0);
  EXPECT_EQ(torn, 0);
}

// A temporary left by a writer that was killed goes with the next run's
// first save of that file; one of a program still running stays.
TEST(ReplaceFileTest, TheFirstSaveClearsTheTemporariesOfEndedWriters) {
  platform::ScopedTempDir folder;
  const std::string ended = "SETTING.INI.new.999999999.7";  // above any process id
  const std::string running = "SETTING.INI.new.1.7";         // the init process
  for (const std::string& name : {ended, running}) std::ofstream(name) << "half";
  ASSERT_TRUE(ReplaceFileContents("SETTING.INI", "whole", 5));
  EXPECT_EQ(FilesNamed("SETTING.INI.new"), std::vector<std::string>{running});
  EXPECT_EQ(Contents("SETTING.INI"), "whole");
}

}  // namespace
