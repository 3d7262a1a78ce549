/*
 * Pins the encoder's padding, its line breaks and its return value, which is the text length
 * without the terminating null, or -1 when the output is too small.
 */
#include "feed/link/base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Base64, EncodesGroupsWithPadding) {
  struct Case {
    const char* text;
    const char* encoded;
  };
  const Case cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"user:pass", "dXNlcjpwYXNz"}, {"\xff\xfe", "//4="},
  };
  for (const Case& c : cases) {
    char out[64];
    EXPECT_EQ(Base64Encode(c.text, out, sizeof out), static_cast<int>(std::strlen(c.encoded))) << c.text;
    EXPECT_STREQ(out, c.encoded);
  }
}

TEST(Base64, BreaksLinesAfterEighteenGroupsUnlessAskedForOneLine) {
  std::string text(55, 'a');
  std::string groups;
  for (int i = 0; i < 18; ++i) groups += "YWFh";
  char out[128];
  // 55 bytes make 18 groups of three and one byte over: 72 characters, 2 for the line break and 4
  // for the padded rest give 78.
  EXPECT_EQ(Base64Encode(text.c_str(), out, sizeof out), 78);
  EXPECT_EQ(std::string(out), groups + "\r\nYQ==");
  EXPECT_EQ(Base64Encode(text.c_str(), out, sizeof out, Base64Lines::kOneLine), 76);
  EXPECT_EQ(std::string(out), groups + "YQ==");
}

TEST(Base64, RefusesAnOutputThatIsTooSmall) {
  char out[5];
  // "foo" needs 4 characters and the null, exactly 5; "fooo" needs 8 and the null.
  EXPECT_EQ(Base64Encode("foo", out, 5), 4);
  EXPECT_EQ(Base64Encode("fooo", out, 5), -1);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(Base64Encode("foo", out, 4), -1);
}

}  // namespace
