// The two roots of every file name: the data cache shared by all users of the
// installation, and the user directory of per-user files.
#pragma once

#include "platform/win/winapi.h"

// "..\": the first "%s" of every cache path.
extern const char gDataRoot[];

constexpr int kUserDirSize = 260;
// The user directory: at most 259 characters, ending in "\" once chosen at
// start-up; the "%s" of %sSETTING.INI, %sHotKey.ini and the other user files.
extern char gUserDir[kUserDirSize];

// gUserDir followed by `name` in `size` bytes; empty when it does not fit,
// so that no file of another name is opened. Returns `out`.
char* UserFilePath(const char* name, char* out, int size);
