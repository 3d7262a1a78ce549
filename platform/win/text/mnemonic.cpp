#include "platform/win/text/mnemonic.h"

#include <cctype>

namespace platform {

char MnemonicOf(std::string_view gbk) {
  for (size_t i = 0; i + 1 < gbk.size(); ++i) {
    const auto c = static_cast<unsigned char>(gbk[i]);
    if (c >= 0x81) {
      ++i;
      continue;
    }
    if (c != '&') continue;
    if (gbk[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::toupper(static_cast<unsigned char>(gbk[i + 1])));
  }
  return 0;
}

}  // namespace platform
