// Cache file names from server codes: a code with path parts names no file
// that may be deleted.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "marketdata/cache/cache_paths.h"
#include "marketdata/cache/tests/cache_tree.h"

namespace {

using kxtest::kGrains;

class CachePathsTest : public kxtest::CacheTree {};

TEST_F(CachePathsTest, OnlyPlainCodesNameCacheFiles) {
  for (const char* code : {"a01", "EURUSD", "m.01", "\xB0\xA1", "a b", "沪金", "\x81\x40"})
    EXPECT_TRUE(IsSafeCacheCode(code)) << code;
  for (const char* code : {"", ".", "..", "../x", "a\\b", "a/b", "c:x", "x..", "a\tb", "a\x7F", "\x1B[2J",
                           // read as GBK: the last character is cut, or its second byte is "\"
                           "a\x81", "\xA1", "\xB0\xA1\xB0", "\x81\\", "\x81\\x",
                           // the first half of a four-byte character, or a whole one, which host names do not give back
                           "B\x81\x30", "\x81\x30\x81", "\x81\x30\x81\x30", "a\x81 b"})
    EXPECT_FALSE(IsSafeCacheCode(code)) << code;
  EXPECT_FALSE(IsSafeCacheCode(nullptr));
}

TEST_F(CachePathsTest, EveryPathWithAServerNameIsRefusedWholeWhenANamePartIsNotPlain) {
  TMarketData& grains = *gMarkets[kGrains];
  char path[MAX_PATH];
  EXPECT_STREQ(CacheFilePath(grains, CacheFile::kTicks, "B2", path, sizeof path), "..\\data\\CZCE\\tick\\B2.tik");
  EXPECT_STREQ(TrendDayFilePath(grains, "B2", MakePackTime(2026, 12, 9, 10, 5), path, sizeof path),
               ("..\\data\\CZCE\\trend\\B2" + std::to_string(MakePackTime(2026, 12, 9)) + ".trn").c_str());
  EXPECT_STREQ(grains.TableFilePath("real", path, sizeof path), "..\\data\\CZCE\\real.czc");
  // Too long to hold: refused, never cut into another name.
  EXPECT_STREQ(CacheFilePath(grains, CacheFile::kTicks, "B2", path, 20), "");

  for (const char* code : {"..\\..\\zz", "a/b", "a\tb", "", "B\x81"}) {
    std::snprintf(path, sizeof path, "left over");
    EXPECT_STREQ(CacheFilePath(grains, CacheFile::kTicks, code, path, sizeof path), "") << code;
    std::snprintf(path, sizeof path, "left over");
    EXPECT_STREQ(TrendDayFilePath(grains, code, 0, path, sizeof path), "") << code;
    EXPECT_FALSE(MarketDataPath(grains, "base", nullptr, code, ".Txt", path, sizeof path)) << code;
  }

  // A market folder or table extension that is not a plain name refuses every path of the market;
  // an empty extension is a plain one.
  const MKINFO kept = grains.description;
  const auto describe = [&grains](const char* directory, const char* extension) {
    std::memset(grains.description.directory, 0, sizeof grains.description.directory);
    std::memset(grains.description.extension, 0, sizeof grains.description.extension);
    std::strncpy(grains.description.directory, directory, sizeof grains.description.directory);
    std::strncpy(grains.description.extension, extension, sizeof grains.description.extension);
  };
  struct Case {
    const char* directory;
    const char* extension;
  };
  for (const Case& c : {Case{"..\\..\\x", "czc"}, Case{"/", "czc"}, Case{"\\", "czc"}, Case{"ab\x81", "czc"}, Case{"CZ\x81\x30", "czc"},
                        Case{"\xA1", "czc"}, Case{"CZCE", "..\\x"}, Case{"CZCE", "c\x81"}}) {
    describe(c.directory, c.extension);
    EXPECT_FALSE(HasSafeFolderNames(grains.description)) << c.directory << " / " << c.extension;
    EXPECT_STREQ(grains.TableFilePath("nametbl", path, sizeof path), "") << c.directory << " / " << c.extension;
    if (std::strcmp(c.directory, "CZCE") == 0) continue;
    EXPECT_STREQ(CacheFilePath(grains, CacheFile::kDayBars, "B2", path, sizeof path), "") << c.directory;
    EXPECT_STREQ(CacheFolderPath(grains, CacheFile::kDayBars, path, sizeof path), "") << c.directory;
    EXPECT_STREQ(TrendDayFilePath(grains, "B2", 0, path, sizeof path), "") << c.directory;
    EXPECT_FALSE(MarketDataPath(grains, nullptr, nullptr, nullptr, nullptr, path, sizeof path)) << c.directory;
    EXPECT_FALSE(MarketDataPath(grains, "base", nullptr, "B2", ".Txt", path, sizeof path, "Data")) << c.directory;
  }
  describe("CZCE", "");
  EXPECT_TRUE(HasSafeFolderNames(grains.description));
  EXPECT_STREQ(grains.TableFilePath("nametbl", path, sizeof path), "..\\data\\CZCE\\nametbl.");
  describe("沪金", "czc");
  EXPECT_TRUE(HasSafeFolderNames(grains.description));
  EXPECT_STREQ(CacheFilePath(grains, CacheFile::kTicks, "B2", path, sizeof path), "..\\data\\沪金\\tick\\B2.tik");
  grains.description = kept;
  EXPECT_TRUE(HasSafeFolderNames(grains.description));
}

TEST_F(CachePathsTest, DeletingRefusesACodeThatLeavesItsFolder) {
  // "..\B2" from the day folder would name "B2.day" in the market's own folder.
  const std::string outside = "..\\data\\CZCE\\B2.day";
  const std::string own = PathOf(kGrains, CacheFile::kDayBars, "B2");
  for (const std::string& path : {outside, own}) kxtest::WriteBytes(path, "x", 1);
  DeleteCacheFile(*gMarkets[kGrains], CacheFile::kDayBars, "..\\B2");
  DeleteCacheFile(*gMarkets[kGrains], CacheFile::kDayBars, "B2");
  EXPECT_NE(GetFileAttributesA(outside.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesA(own.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
