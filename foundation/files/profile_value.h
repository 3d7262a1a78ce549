// Writing a settings value that reads back exactly as written.
#pragma once

#include "platform/win/winapi.h"

// The profile functions drop the blanks around a value and one pair of
// matching quotes around it; a value that would lose either is written inside
// one more pair of quotes, which the reading takes off again.
[[nodiscard]] BOOL WriteProfileValueAsIs(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
