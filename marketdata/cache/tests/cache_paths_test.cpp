// Cache file names from server codes: a code with path parts names no file
// that may be deleted.
#include <gtest/gtest.h>

#include "marketdata/cache/cache_paths.h"
#include "marketdata/cache/tests/cache_tree.h"

namespace {

using kxtest::kGrains;

class CachePathsTest : public kxtest::CacheTree {};

TEST_F(CachePathsTest, OnlyPlainCodesNameCacheFiles) {
  for (const char* code : {"a01", "EURUSD", "m.01"}) EXPECT_TRUE(IsSafeCacheCode(code)) << code;
  for (const char* code : {"", "..", "../x", "a\\b", "a/b", "c:x", "x.."}) EXPECT_FALSE(IsSafeCacheCode(code)) << code;
  EXPECT_FALSE(IsSafeCacheCode(nullptr));
}

TEST_F(CachePathsTest, DeletingRefusesACodeThatLeavesItsFolder) {
  // "..\B2" from the day folder names "B2.day" in the market's own folder.
  const std::string outside = PathOf(kGrains, CacheFile::kDayBars, "..\\B2");
  const std::string own = PathOf(kGrains, CacheFile::kDayBars, "B2");
  for (const std::string& path : {outside, own}) kxtest::WriteBytes(path, "x", 1);
  DeleteCacheFile(*gMarkets[kGrains], CacheFile::kDayBars, "..\\B2");
  DeleteCacheFile(*gMarkets[kGrains], CacheFile::kDayBars, "B2");
  EXPECT_NE(GetFileAttributesA(outside.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesA(own.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
