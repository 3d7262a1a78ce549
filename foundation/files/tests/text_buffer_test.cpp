#include "foundation/files/text_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(TextBufferTest, AnsiStringToBufferCutsAndTerminates) {
  struct Case {
    std::string_view text;
    int capacity;
    int copied;
    const char* result;  // null: buffer untouched
  };
  const Case cases[] = {
      {"hello", 16, 5, "hello"}, {"hello", 6, 5, "hello"}, {"hello", 5, 4, "hell"},
      {"hello", 1, 0, ""},       {"hello", 0, 0, nullptr}, {"hello", -3, 0, nullptr},
      {"", 8, 0, ""},            {std::string_view("a\0b", 3), 8, 3, "a"},
  };
  for (const Case& c : cases) {
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(AnsiStringToBuffer(c.text, buffer, c.capacity), c.copied) << c.text << " " << c.capacity;
    if (c.result) {
      EXPECT_STREQ(buffer, c.result);
    } else {
      EXPECT_EQ(buffer[0], 'x');
    }
  }
  EXPECT_EQ(AnsiStringToBuffer("abc", nullptr, 8), 0);
}

TEST(TextBufferTest, CopyTextToBufferReadsNoFurtherThanItCopies) {
  const char unterminated[4] = {'a', 'b', 'c', 'd'};
  struct Case {
    const char* text;
    int capacity;
    const char* result;
  };
  const Case cases[] = {
      {"行情", 16, "行情"}, {"hello", 3, "he"}, {"", 4, ""}, {unterminated, 4, "abc"}, {unterminated, 2, "a"},
  };
  for (const Case& c : cases) {
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(CopyTextToBuffer(c.text, buffer, c.capacity), static_cast<int>(std::strlen(c.result)));
    EXPECT_STREQ(buffer, c.result) << c.capacity;
  }
}

TEST(TextBufferTest, AnsiStringToStaticKeeps511Bytes) {
  const std::string longText(600, 'k');
  char* text = AnsiStringToStatic(longText);
  EXPECT_EQ(text, gStaticText);
  EXPECT_EQ(std::strlen(text), 511u);
  EXPECT_STREQ(AnsiStringToStatic("行情"), "行情");
}

TEST(TextBufferTest, AHalfCharacterAtTheEndIsDropped) {
  const std::string lead(1, static_cast<char>(0xC6));  // the first byte of a double-byte character
  const std::string high(1, static_cast<char>(0x81));
  const struct {
    std::string text;
    std::string kept;
  } cases[] = {
      {"上海", "上海"},
      {"上海" + lead, "上海"},
      {"ab" + lead, "ab"},
      {lead, ""},
      {"", ""},
      // Trail bytes of 0x81 and above, and of 0x40, are read as trail bytes.
      {high + high + lead, high + high},
      {high + "\x40z", high + "\x40z"},
  };
  for (const auto& c : cases) {
    char text[16];
    std::strcpy(text, c.text.c_str());
    DropHalfCharacter(text);
    EXPECT_EQ(std::string(text), c.kept) << c.kept;
  }
  DropHalfCharacter(nullptr);
}

TEST(TextBufferTest, TrimmingStopsAtGbkBytes) {
  struct Case {
    const char* text;
    const char* left;
    const char* right;
    const char* both;
  };
  const Case cases[] = {
      {"  上海\t", "上海\t", "  上海", "上海"},
      {"\x7f\x01 ab c \r\n", "ab c \r\n", "\x7f\x01 ab c", "ab c"},
      {" \t\r\n ", "", "", ""},
      {"", "", "", ""},
      {"郑州", "郑州", "郑州", "郑州"},
      // A GBK character whose trail byte is 0x40, next to blanks.
      {" \x81\x40 ", "\x81\x40 ", " \x81\x40", "\x81\x40"},
  };
  for (const Case& c : cases) {
    char left[32], right[32], both[32];
    std::strcpy(left, c.text);
    std::strcpy(right, c.text);
    std::strcpy(both, c.text);
    TrimLeft(left);
    TrimRight(right);
    TrimSpaces(both);
    EXPECT_STREQ(left, c.left);
    EXPECT_STREQ(right, c.right);
    EXPECT_STREQ(both, c.both);
  }
  TrimSpaces(nullptr);
}

}  // namespace
