/*
 * Upper-cases the key and compares it with the caption's mnemonic; keys from 0x80 up never match.
 */
#include "platform/vcl/forms/accel.h"

#include <cctype>

#include "platform/win/text/mnemonic.h"

bool IsAccel(WORD key, const AnsiString& caption) {
  const char mnemonic = platform::MnemonicOf(caption.c_str());
  return mnemonic && key < 0x80 && std::toupper(key) == static_cast<unsigned char>(mnemonic);
}
