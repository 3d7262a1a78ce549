// The few C runtime functions of the Windows compiler that the program calls.
#pragma once

#include <cstdint>

#include "platform/win/types.h"

// Starts start(argument) on a new thread and returns its handle (for
// WaitForSingleObject, GetExitCodeThread and CloseHandle), or 0 with errno
// set. Only an initial flag of 0 is supported (EINVAL otherwise); the
// security and stack size arguments are ignored.
uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned (*start)(void* argument), void* argument,
                         unsigned initFlag, unsigned* threadId);

// Compare without regard to ASCII letter case (bytes above 0x7F compare as
// they are, so GBK text is never folded): <0, 0 or >0.
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t count);

// Whether the file or folder at a program path exists (mode 0) and may be
// written (2), read (4) or both (6): 0 when so, else -1 with errno ENOENT,
// EACCES or EINVAL.
int _access(const char* path, int mode);
