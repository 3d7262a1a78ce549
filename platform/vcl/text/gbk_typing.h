// The WM_CHAR bytes a text control receives, joined into GBK characters: a
// double-byte character arrives as its lead byte, then its trail byte.
#pragma once

#include <string>
#include <vector>

#include "platform/win/types.h"

namespace platform::vcl {

bool IsGbkLeadByte(BYTE b);

class GbkTyping {
 public:
  // The characters b completes, in order: the lead byte held before and b
  // when b is a trail byte; else that lead byte alone (a stray one, from
  // Alt+numpad or a stuck input method), then b judged alone. b is held
  // instead when it is a lead byte.
  std::vector<std::string> Take(BYTE b);

 private:
  BYTE lead_ = 0;
};

}  // namespace platform::vcl
