// Whether a key is the mnemonic of a caption ("&" before the letter).
#pragma once

#include "platform/vcl/core/ansistring.h"
#include "platform/win/types.h"

// key: a virtual-key code or a character; letters match in either case.
bool IsAccel(WORD key, const AnsiString& caption);
