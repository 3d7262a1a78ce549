// Views of mapped files that are still mapped. Internal to platform/.
#pragma once

#include <sys/types.h>

#include <cstdint>

namespace platform {

// The end offset of the furthest view of the file still mapped, 0 when none:
// cutting the file shorter would fault the program at its next access.
uint64_t MappedExtent(dev_t device, ino_t inode);

}  // namespace platform
