/*
 * Splits a packed decimal version into its three parts: 31230045, for example, prints as 3.123.45.
 */
#include "shell/entry/program_version.h"

#include <cstdio>

const DWORD gProgramVersion = 20000123;

void FormatProgramVersion(DWORD version, char* text, int size) {
  std::snprintf(text, size, "%u.%u.%u", static_cast<unsigned>(version / 10000000),
                static_cast<unsigned>(version % 10000000 / 10000), static_cast<unsigned>(version % 10000));
}
