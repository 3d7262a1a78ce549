// The WM_CHAR bytes a text control receives, joined into GBK characters: a
// double-byte character arrives as its lead byte, then its trail byte.
#pragma once

#include <string>

#include "platform/win/types.h"

namespace platform::vcl {

bool IsGbkLeadByte(BYTE b);

class GbkTyping {
 public:
  // What b completes: the lead byte held before and b, or b alone. Empty
  // while b is a lead byte waiting for its trail byte.
  std::string Take(BYTE b);

 private:
  BYTE lead_ = 0;
};

}  // namespace platform::vcl
