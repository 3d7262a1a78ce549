/*
 * Runs the text converters on tables of inputs with known results, then on the double-byte code
 * space. Broken input is as much the subject as good input: the tables fix how many replacement
 * marks a bad sequence leaves and which byte conversion resumes at. Decoding is tested through
 * UTF-8 and UTF-16, encoding from each of them.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win/text/broken_text.h"
#include "platform/win/text/text.h"

namespace {

// In C++20 a u8 literal is made of char8_t and does not convert to std::string, hence the cast.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

struct DecodeCase {
  const char* name;
  // Plain literals with Chinese text must be compiled to GBK bytes; u8 literals are UTF-8
  // regardless.
  std::string gbk;
  std::string utf8;
};

TEST(Text, GbkToUtf8ReplacesBrokenSequences) {
  // Lives to the end of the test, so it spans the conversions of broken GBK below.
  platform::BrokenTextAllowed crafted;
  const DecodeCase cases[] = {
      {"ascii", "SETTING.INI", "SETTING.INI"},
      {"chinese", "错误", Utf8(u8"错误")},
      {"mixed", "cu0901铜", Utf8(u8"cu0901铜")},
      {"lead byte at the end", "a\xB5", Utf8(u8"a\uFFFD")},
      {"byte that starts nothing", "a\xFF" "b", Utf8(u8"a\uFFFDb")},
      {"lead byte before a non-trail", "\xB5\x7F" "b", Utf8(u8"\uFFFD\x7F" "b")},
      {"lead byte before a last digit", "x\x81\x30", Utf8(u8"x\uFFFD0")},
      {"lead byte before digits", "\xC6\xDA\xB0" "12", Utf8(u8"期\uFFFD12")},
      {"euro sign", "\x80", Utf8(u8"€")},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::GbkToUtf8(c.gbk), c.utf8) << c.name;
    std::u16string utf16 = platform::GbkToUtf16(c.gbk);
    // U+FFFD has no double-byte code, so a broken sequence compares as '?' on both sides.
    EXPECT_EQ(platform::Utf16ToGbk(utf16), platform::Utf8ToGbk(c.utf8)) << c.name;
  }
}

struct EncodeCase {
  const char* name;
  std::string utf8;
  std::string gbk;
};

TEST(Text, Utf8ToGbkReplacesWhatGbkLacks) {
  // Six U+00A5 take 12 bytes in UTF-8 but 24 in GB18030, more than the 15 Convert starts with, so
  // that case makes its buffer grow.
  const EncodeCase cases[] = {
      {"chinese", Utf8(u8"上海期货"), "上海期货"},
      {"outside GBK", Utf8(u8"a😀b"), "a?b"},
      {"outside GBK, longer than its UTF-8", Utf8(u8"¥¥¥¥¥¥"), "??????"},
      {"cut short", Utf8(u8"a") + "\xE4\xB8", "a?"},
      {"stray continuation byte", "a\x80" "b", "a?b"},
      {"overlong slash", "\xC0\xAF", "?"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::Utf8ToGbk(c.utf8), c.gbk) << c.name;
}

TEST(Text, Utf16ToGbkReplacesLoneSurrogates) {
  // The literal is split because a hex escape would otherwise take in the "b".
  EXPECT_EQ(platform::Utf16ToGbk(u"a\xD800" "b"), "a?b");
  EXPECT_EQ(platform::Utf16ToGbk(u"\xDC00"), "?");
  EXPECT_EQ(platform::Utf16ToGbk(u"期\U0001F600"), "期?");
}

// Every double-byte GBK code decodes to a character that encodes back to it.
TEST(Text, EveryDoubleByteCodeRoundTrips) {
  int failures = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      std::string gbk = {static_cast<char>(lead), static_cast<char>(trail)};
      std::u16string utf16 = platform::GbkToUtf16(gbk);
      bool roundTrips = utf16.find(u'\uFFFD') == std::u16string::npos && platform::Utf16ToGbk(utf16) == gbk &&
                        platform::Utf8ToGbk(platform::GbkToUtf8(gbk)) == gbk;
      // The limit only shortens the log: the first failure already fails the test.
      if (!roundTrips && ++failures <= 10) {
        ADD_FAILURE() << std::hex << lead << ' ' << trail << " -> " << (utf16.empty() ? 0 : int(utf16[0]));
      }
    }
  }
}

}  // namespace
