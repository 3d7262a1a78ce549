#include <gtest/gtest.h>

#include "platform/win/text/mnemonic.h"

namespace {

TEST(Mnemonic, TheCharacterAfterASingleAmpersand) {
  const struct {
    const char* caption;
    char mnemonic;
  } cases[] = {
      {"视图(&V)", 'V'}, {"打开(&o)\tCtrl+O", 'O'}, {"A&&B", 0}, {"&&A&b", 'B'}, {"系统", 0}, {"末尾&", 0},
      {"\xB0&K", 'K'},  // a stray lead byte is a character of its own
  };
  for (const auto& c : cases) EXPECT_EQ(platform::MnemonicOf(c.caption), c.mnemonic) << c.caption;
}

}  // namespace
