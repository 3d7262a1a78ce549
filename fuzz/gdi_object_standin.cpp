// Drawings free the picture they loaded for painting; the fuzz build computes
// but never paints, so no picture is ever loaded.
#include "platform/win/winapi.h"

BOOL DeleteObject(HGDIOBJ) { return TRUE; }
