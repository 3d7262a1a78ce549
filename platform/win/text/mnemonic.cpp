/*
 * Steps by whole GBK characters to the first "&" not doubled and returns the next byte in upper
 * case; a final "&" gives 0.
 */
#include "platform/win/text/mnemonic.h"

#include <cctype>

#include "platform/win/text/whole_gbk.h"

namespace platform {

char MnemonicOf(std::string_view gbk) {
  for (size_t i = 0; i + 1 < gbk.size(); i += GbkCharacterBytes(gbk, i)) {
    if (gbk[i] != '&') continue;
    if (gbk[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::toupper(static_cast<unsigned char>(gbk[i + 1])));
  }
  return 0;
}

}  // namespace platform
