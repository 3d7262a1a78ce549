// The mnemonic of a menu item's or control's caption: the character after a
// single "&" ("&&" shows an ampersand).
#pragma once

#include <string_view>

namespace platform {

// The mnemonic of a GBK caption, upper case; 0 when it has none. Only single-byte
// characters can be mnemonics (a double-byte character's trail byte is never "&").
char MnemonicOf(std::string_view gbk);

}  // namespace platform
