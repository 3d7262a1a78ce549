// The owner-only access rule inside the file functions.
#pragma once

#include <sys/types.h>

#include "platform/win/files/files.h"

namespace platform {

// Whether `security` carries the owner-only descriptor.
bool IsOwnerOnly(LPSECURITY_ATTRIBUTES security);
// A new file's mode under that rule: 0600, or 0400 for a read-only file.
mode_t OwnerOnlyMode(mode_t mode);

}  // namespace platform
