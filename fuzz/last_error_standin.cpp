// The heap records failures with SetLastError; the fuzz build links the heap
// without the rest of the kernel layer.
#include "platform/win/winapi.h"

void SetLastError(DWORD) {}
