#include "platform/vcl/text/gbk_typing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The WM_CHAR bytes typed, and the characters they give, "|" between.
TEST(GbkTyping, AStrayLeadByteStandsAloneAndTheNextByteIsJudgedAlone) {
  const struct {
    std::string bytes;
    std::string characters;
  } cases[] = {
      {"1\xB0\xA1" "2", "1|\xB0\xA1|2"},        // 啊 between digits
      {"\xE9\x5F", "\xE9\x5F"},                  // 開: a "_" as its second byte joins
      {"1\xB0" "56", "1|\xB0|5|6"},              // a stray lead byte takes no digit with it
      {"\xB0\x7F", "\xB0|\x7F"},                 // 0x7F is no second byte
      {"\xB0\b", "\xB0|\b"},                     // Backspace after it still erases
  };
  for (const auto& c : cases) {
    platform::vcl::GbkTyping typing;
    std::string got;
    for (char b : c.bytes)
      for (const std::string& character : typing.Take(static_cast<BYTE>(b))) got += (got.empty() ? "" : "|") + character;
    EXPECT_EQ(got, c.characters) << c.bytes;
  }
}

}  // namespace
