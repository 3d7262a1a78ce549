// The program's built-in version number: major x 10000000 + minor x 10000 +
// build, so 20000123 is 2.0.123.
#pragma once

#include "platform/win/winapi.h"

extern const DWORD gProgramVersion;

// "%u.%u.%u" of major, minor and build into `text`.
void FormatProgramVersion(DWORD version, char* text, int size);
