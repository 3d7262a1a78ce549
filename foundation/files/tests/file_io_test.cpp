#include "foundation/files/file_io.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/process/temp_dir.h"

namespace {

std::string ReadAll(const char* path) {
  const int file = FileOpen(path, "rb");
  if (file == -1) return "<missing>";
  std::string bytes(FileGetSize(file), '\0');
  bytes.resize(FileRead(file, bytes.data(), 1, static_cast<int>(bytes.size())));
  FileClose(file);
  return bytes;
}

void WriteAll(const char* path, const std::string& bytes) {
  const int file = FileOpen(path, "wb");
  ASSERT_NE(file, -1) << path;
  ASSERT_EQ(FileWrite(file, bytes.data(), 1, static_cast<int>(bytes.size())), static_cast<int>(bytes.size()));
  ASSERT_EQ(FileTruncate(file, static_cast<LONG>(bytes.size())), static_cast<LONG>(bytes.size()));
  FileClose(file);
}

TEST(FileIoTest, ParseModeTable) {
  struct Case {
    const char* mode;
    BYTE flags;
    int length;
  };
  const Case cases[] = {
      {"r", 0x11, 1},   {"rb", 0x01, 2},  {"w", 0x12, 1},   {"wb", 0x02, 2},    {"w+", 0x13, 2},
      {"r+b", 0x03, 3}, {"a", 0x32, 1},   {"ab", 0x22, 2},  {"a+", 0x33, 2},    {"a+b", 0x23, 3},
      {"rb+", 0x01, 3},  // the third character counts only as "b"
      {"WB", 0x02, 2},  {"R+B", 0x03, 3}, {"", 0x11, 0},    {"x", 0x11, 1},     {"w+bb", 0x03, 4},
      {"wxb", 0x02, 3}, {"r+b+", 0x03, 4},
  };
  for (const Case& c : cases) {
    BYTE flags = 0xFF;
    EXPECT_EQ(FileParseMode(c.mode, flags), c.length) << c.mode;
    EXPECT_EQ(flags, c.flags) << c.mode;
  }
  BYTE flags = 0;
  EXPECT_EQ(FileParseMode(nullptr, flags), 0);
}

TEST(FileIoTest, OpenByModeOnMissingAndExistingFiles) {
  platform::ScopedTempDir dir;
  struct Case {
    const char* mode;
    bool opensMissing;
    bool canRead;
    bool canWrite;
  };
  const Case cases[] = {
      {"rb", false, true, false}, {"r", false, true, false},  {"wb", true, false, true},
      {"w+", true, true, true},   {"r+b", true, true, true}, {"rb+", false, true, false},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string name = "new" + std::to_string(++round) + ".dat";
    const int created = FileOpen(name.c_str(), c.mode);
    EXPECT_EQ(created != -1, c.opensMissing);
    if (created != -1) {
      EXPECT_EQ(FileGetSize(created), 0u);
      FileClose(created);
    }
    WriteAll("existing.dat", "0123456789");
    const int file = FileOpen("existing.dat", c.mode);
    ASSERT_NE(file, -1);
    char buffer[4] = {};
    EXPECT_EQ(FileRead(file, buffer, 2, 2) == 4, c.canRead);
    EXPECT_EQ(FileWrite(file, "ab", 1, 2) == 2, c.canWrite);
    FileClose(file);
    EXPECT_EQ(ReadAll("existing.dat").size(), 10u);  // no mode truncates
  }
}

TEST(FileIoTest, WriteKeepsTheLengthUntilTruncated) {
  platform::ScopedTempDir dir;
  WriteAll("quotes.dat", std::string(100, 'q'));
  const int file = FileOpen("quotes.dat", "wb");
  ASSERT_NE(file, -1);
  EXPECT_EQ(FileTell(file), 0);
  EXPECT_EQ(FileWrite(file, "0123456789", 1, 10), 10);
  EXPECT_EQ(FileGetSize(file), 100u);
  EXPECT_EQ(FileTruncate(file, 10), 10);
  EXPECT_EQ(FileGetSize(file), 10u);
  EXPECT_EQ(FileTruncate(file, -5), -1);  // a failed move ends nothing
  EXPECT_EQ(FileGetSize(file), 10u);
  FileClose(file);
  EXPECT_EQ(ReadAll("quotes.dat"), "0123456789");
}

TEST(FileIoTest, AppendStartsAtTheEnd) {
  platform::ScopedTempDir dir;
  WriteAll("news.txt", "hello");
  const int file = FileOpen("news.txt", "a");
  ASSERT_NE(file, -1);
  EXPECT_EQ(FileTell(file), 5);
  EXPECT_EQ(FileWrite(file, ", world", 7, 1), 7);
  FileClose(file);
  EXPECT_EQ(ReadAll("news.txt"), "hello, world");
  const int created = FileOpen("fresh.txt", "a");
  EXPECT_NE(created, -1);
  FileClose(created);
}

TEST(FileIoTest, OpenLeavesTheCallersPathAlone) {
  platform::ScopedTempDir dir;
  char path[] = "Setting.ini";
  const int file = FileOpen(path, "w+");
  ASSERT_NE(file, -1);
  FileClose(file);
  EXPECT_STREQ(path, "Setting.ini");
  // Another letter case names the same file.
  const int again = FileOpen("SETTING.INI", "rb");
  EXPECT_NE(again, -1);
  FileClose(again);
}

TEST(FileIoTest, SeekReadAndBadArguments) {
  platform::ScopedTempDir dir;
  WriteAll("bars.day", "abcdefghij");
  const int file = FileOpen("bars.day", "r+b");
  ASSERT_NE(file, -1);
  struct Seek {
    LONG offset;
    int origin;
    LONG position;
  };
  const Seek seeks[] = {{4, kFileSeekStart, 4}, {2, kFileSeekCurrent, 6}, {-3, kFileSeekEnd, 7},
                        {-1, kFileSeekStart, -1}, {0, 9, -1}};
  for (const Seek& s : seeks) EXPECT_EQ(FileSeek(file, s.offset, s.origin), s.position) << s.offset;
  char buffer[16] = {};
  FileSeek(file, 7, kFileSeekStart);
  EXPECT_EQ(FileRead(file, buffer, 4, 2), 3);  // a short read gives the bytes read
  EXPECT_STREQ(buffer, "hij");
  EXPECT_EQ(FileRead(file, buffer, 4, 2), 0);  // at the end
  EXPECT_EQ(FileRead(file, buffer, -1, 2), 0);
  EXPECT_EQ(FileRead(file, buffer, 0x10000, 0x10000), 0);  // beyond 32 bits
  EXPECT_EQ(FileRead(file, nullptr, 1, 2), 0);
  EXPECT_EQ(FileWrite(file, nullptr, 1, 2), 0);
  FileClose(file);

  EXPECT_EQ(FileOpen(nullptr, "rb"), -1);
  EXPECT_EQ(FileOpen("", "wb"), -1);
  EXPECT_EQ(FileOpen("bars.day", nullptr), -1);
  EXPECT_EQ(FileRead(-1, buffer, 1, 1), 0);
  FileClose(-1);
  FileClose(0);
}

TEST(FileIoTest, LockedRangeRefusesASecondLocker) {
  platform::ScopedTempDir dir;
  WriteAll("store.dat", std::string(64, 's'));
  const int first = FileOpen("store.dat", "r+b");
  const int second = FileOpen("store.dat", "r+b");
  ASSERT_NE(first, -1);
  ASSERT_NE(second, -1);
  EXPECT_TRUE(FileLock(first, 0, 32));
  EXPECT_FALSE(FileLock(second, 16, 8));
  EXPECT_TRUE(FileLock(second, 32, 8));
  EXPECT_TRUE(FileUnlock(first, 0, 32));
  EXPECT_TRUE(FileLock(second, 16, 8));
  FileClose(first);
  FileClose(second);
}

}  // namespace
