// Filtering candidates by code, name and the pinyin initials of the name.
#include <gtest/gtest.h>

#include "views/blocks/pinyin_match.h"

namespace {

TEST(PinyinMatch, CandidatesByCodeNameOrInitials) {
  PinyinLevel2 level2;
  AddPinyinLevel2(level2, 'C' - 'A', "亍");  // a level-2 character read as C
  const struct {
    const char* entry;
    const char* code;
    const char* name;
    bool match;
  } cases[] = {
      {"tg", "zz01", "通过期货", true},   // initials T G, consecutive
      {"TG", "zz01", "通过期货", true},   // case ignored
      {"tg", "zz01", "通期过货", false},  // T and G apart
      {"tg", "TG01", "棉花", true},       // code prefix
      {"tg", "aa01", "tg指数", true},     // name prefix, any case
      {"qh", "zz01", "通过期货", true},   // anywhere in the name
      {"01", "zz01", "通过01", false},    // digits: prefix only, never initials
      {"zz", "zz01", "通过01", true},
      {"t.q", "zz01", "通过期货", true},  // "." takes any slot
      {"i", "zz01", "击", false},         // I, U and V name no character
      {"j", "zz01", "击", true},
      {"c", "zz01", "亍", true},          // the second-level table
      {"d", "zz01", "亍", false},
      {"a", "zz01", "Ａ股", true},        // the full-width capital
      {"h", "zz01", "通通通通通通通通豪", false},  // only 8 slots take part
      {"cu2", "zz01", "沪铜CU2", true},   // letters and digits of the name stay slots
      {"", "zz01", "棉花", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CandidateMatches(c.entry, c.code, c.name, level2), c.match) << c.entry << " / " << c.code;
}

TEST(PinyinMatch, SecondLevelTableKeepsSixteenDoubleBytePairsPerLetter) {
  PinyinLevel2 level2;
  std::string value = "ab";  // single bytes are skipped
  for (int i = 0; i < 20; ++i) value += "亍";
  AddPinyinLevel2(level2, 0, value.c_str());
  EXPECT_EQ(level2.counts[0], kPinyinLevel2PerLetter);
  EXPECT_TRUE(level2.any);
  AddPinyinLevel2(level2, 26, "亍");  // beyond Z: ignored
}

}  // namespace
