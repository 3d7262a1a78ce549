/*
 * Runs CreateDirectories on relative paths inside a temporary folder and checks the result through
 * the file attributes. One test covers paths that must be built, including doubled, trailing and
 * GBK-embedded backslashes; the other covers paths that must be refused.
 */
#include "foundation/files/create_directories.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/files/file_io.h"
#include "platform/testing/process/temp_dir.h"
#include "platform/win/winapi.h"

namespace {

bool IsFolder(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TEST(CreateDirectoriesTest, CreatesEveryMissingFolder) {
  platform::ScopedTempDir dir;
  struct Case {
    const char* path;
    // Shorter lists leave the remaining entries null, which ends the loop over them.
    const char* made[3];
  };
  const Case cases[] = {
      {"data\\SHFE\\day", {"data", "data\\SHFE", "data\\SHFE\\day"}},
      {"data\\DCE\\tick\\", {"data\\DCE", "data\\DCE\\tick"}},
      {"cfg\\..\\user\\a", {"cfg", "user", "user\\a"}},
      {"用户\\数据淺\\子", {"用户", "用户\\数据淺", "用户\\数据淺\\子"}},  // 淺 ends in the byte of "\"
      {".\\skin\\\\default", {"skin", "skin\\default"}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(CreateDirectories(c.path)) << c.path;
    for (const char* made : c.made) {
      if (!made) break;
      EXPECT_TRUE(IsFolder(made)) << made;
    }
    // A second call finds all the folders in place and must still succeed.
    EXPECT_TRUE(CreateDirectories(c.path)) << "again: " << c.path;
  }
  EXPECT_FALSE(IsFolder("用户\\数据"));  // the GBK pair was not split
}

TEST(CreateDirectoriesTest, FailsWhenAFolderCannotBeMade) {
  platform::ScopedTempDir dir;
  // A plain file takes the name, so no folder can be made beneath it.
  const int file = FileOpen("plain.txt", "wb");
  ASSERT_NE(file, -1);
  FileClose(file);
  EXPECT_FALSE(CreateDirectories("plain.txt\\sub"));
  EXPECT_FALSE(CreateDirectories("plain.txt\\sub\\deeper\\"));
  EXPECT_TRUE(CreateDirectories("plain.txt"));  // an existing path is fine as it is
  EXPECT_FALSE(CreateDirectories(nullptr));
  EXPECT_FALSE(CreateDirectories(""));
  // The prefix is 5 characters, so the whole path is exactly kCreateDirectoriesMaxPath long.
  const std::string tooLong = "deep\\" + std::string(kCreateDirectoriesMaxPath - 5, 'x');
  EXPECT_FALSE(CreateDirectories(tooLong.c_str()));
  // The length must be refused before the first folder is made.
  EXPECT_FALSE(IsFolder("deep"));
}

}  // namespace
