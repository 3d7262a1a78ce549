#include "foundation/files/gbk_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr size_t kNone = std::string_view::npos;
// The ASCII bytes that texts are split at; those of 0x40-0x7E can be the
// second byte of a double-byte character.
constexpr char kSeparators[] = "|,;=[]{}\\/:$\"~";

// Every second byte 0x40-0x7E behind a lead byte belongs to its character:
// a search finds only the separator that stands on its own.
TEST(GbkTextTest, ASearchStepsOverEverySecondByteOfACharacter) {
  for (const char separator : std::string_view(kSeparators)) {
    for (int trail = 0x40; trail <= 0x7E; ++trail) {
      for (const unsigned char lead : {0x81, 0x96, 0xFE}) {
        const std::string text = {'a', static_cast<char>(lead), static_cast<char>(trail), separator, 'b'};
        EXPECT_EQ(FindGbkByte(text, separator), 3u) << separator << " " << std::hex << lead << trail;
        EXPECT_EQ(FindLastGbkByte(text, separator), 3u) << separator << " " << std::hex << lead << trail;
        EXPECT_EQ(FindGbkByte(text.substr(0, 3) + "b", separator), kNone) << separator << " " << std::hex << trail;
      }
    }
  }
}

TEST(GbkTextTest, BytesThatCannotEndACharacterStandOnTheirOwn) {
  const struct {
    std::string text;
    char byte;
    size_t first, last;
  } cases[] = {
      {"\x96\x7F|", '|', 2, 2},            // 0x7F is no second byte: the lead stands alone
      {"\x96|", '|', kNone, kNone},      // a bar right after a lead byte is its second byte
      {"\x80|", '|', 1, 1},                // 0x80 and 0xFF are no lead bytes
      {"\xFF|x|", '|', 1, 3},
      {"\x96 |", '|', 2, 2},               // nor is a blank a second byte
      {"a\\b\\", '\\', 1, 3},
      {"", '|', kNone, kNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindGbkByte(c.text, c.byte), c.first) << c.text;
    EXPECT_EQ(FindLastGbkByte(c.text, c.byte), c.last) << c.text;
  }
  EXPECT_EQ(FindGbkByte("|a|", '|', 1), 2u);
}

TEST(GbkTextTest, ACutKeepsWholeCharacters) {
  const std::string dong = "\x96\x7C";  // its second byte is "|"
  const struct {
    std::string text;
    size_t most, kept;
  } cases[] = {
      {"ab" + dong, 3, 2}, {"ab" + dong, 4, 4}, {"ab" + dong, 9, 4}, {dong + dong, 3, 2},
      {"abc", 2, 2},       {"ab\x96", 3, 2},    {"", 5, 0},          {dong, 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(WholeCharactersLength(c.text, c.most), c.kept) << c.text << " " << c.most;
}

// A field read from a record keeps its text up to the NUL, the field's end or
// the first half character, whichever comes first, and never more than the
// copy's room allows; the rest of the copy is zero.
TEST(GbkTextTest, AFieldIsReadToItsLastWholeCharacter) {
  const std::string dong = "\x96\x7C";  // its second byte is "|"
  const struct {
    std::string field;  // the record's bytes, all of them part of the field
    size_t room;        // bytes of the copy, its NUL included
    std::string kept;
  } cases[] = {
      {"ab" + dong + "\x96", 9, "ab" + dong},        // full field ending in a lead byte
      {"ab" + dong + "\x96", 4, "ab"},               // the room ends inside a character
      {dong + dong + std::string(1, 0) + "xy", 9, dong + dong},
      {"a\x96 b" + dong, 9, "a"},                     // a lead byte before a blank ends the text
      {dong + dong + dong + dong + dong, 9, dong + dong + dong + dong},
      {"", 4, ""},
  };
  for (const auto& c : cases) {
    char copy[16];
    std::memset(copy, 'z', sizeof copy);
    EXPECT_EQ(CopyWholeText(copy, c.room, c.field.data(), c.field.size()), c.kept.size()) << c.field;
    EXPECT_EQ(std::string(copy), c.kept) << c.field;
    for (size_t i = c.kept.size(); i < c.room; ++i) EXPECT_EQ(copy[i], 0) << c.field << " " << i;
    EXPECT_EQ(copy[c.room], 'z') << c.field;
  }
  char field[9];
  std::memcpy(field, "\xB2\xE2\xCA\xD4\xC6\xB7\xD6\xD6\xB2", sizeof field);  // no NUL, a lead byte last
  EXPECT_EQ(KeepWholeText(field), 8u);
  EXPECT_EQ(std::string(field), "\xB2\xE2\xCA\xD4\xC6\xB7\xD6\xD6");
}

}  // namespace
