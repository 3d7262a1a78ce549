#include "platform/win/text/broken_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/text/text.h"

namespace {

TEST(BrokenText, TheFirstLeadByteWithoutItsSecondByte) {
  constexpr size_t kWhole = std::string_view::npos;
  const struct {
    std::string text;
    size_t at;
  } cases[] = {
      {"abc", kWhole},
      {"\xE9\x5F_SHORT_", kWhole},  // 開: its second byte is "_"
      {"\x8C\x5C|\xB1\xED~", kWhole},  // 孿 and 表
      {"\xA0\xDE\xFE\xFE", kWhole},   // the first and last lead bytes' ranges
      {"\x80\xFF", kWhole},           // no lead bytes: single-byte codes of their own
      {"ab\xB5", 2},                  // cut after its lead byte
      {"\xB5\xB5\xB5", 2},
      {"\xB5\x7F", 0},                // 0x7F is no second byte
      {"x\xB5" "5", 1},               // nor is a digit (a four-byte code is no GBK)
      {std::string("\xB5\0", 2), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::FirstBrokenGbk(c.text), c.at) << c.text;
}

std::vector<std::string> gReported;

class BrokenTextReports : public ::testing::Test {
 protected:
  void SetUp() override {
    gReported.clear();
    previous_ = platform::SetBrokenTextReport(
        [](std::string_view text, size_t at) { gReported.push_back(std::string(text) + "@" + std::to_string(at)); });
  }
  void TearDown() override { platform::SetBrokenTextReport(previous_); }

 private:
  platform::BrokenTextReport previous_ = nullptr;
};

// Both ways to the screen and to file names report; whole text and text shown
// under an allowance do not.
TEST_F(BrokenTextReports, ConvertingBrokenTextReportsIt) {
  platform::GbkToUtf16("\xE9\x5F_ok");
  platform::GbkToUtf8("\xB1\xED ok");
  EXPECT_TRUE(gReported.empty());
  platform::GbkToUtf16("title\xE9");
  platform::GbkToUtf8("\xB0" "56");
  EXPECT_EQ(gReported, (std::vector<std::string>{"title\xE9@5", "\xB0" "56@0"}));
  gReported.clear();
  {
    platform::BrokenTextAllowed damagedFile;
    platform::GbkToUtf16("title\xE9");
    platform::GbkToUtf8("\xB0");
  }
  EXPECT_TRUE(gReported.empty());
  platform::GbkToUtf16("\xE9");
  EXPECT_EQ(gReported.size(), 1u);
}

}  // namespace
