// Host errors as Win32 error codes. Internal to platform/.
#pragma once

#include <string>

#include "platform/win/files/files.h"

namespace platform {

// The Win32 code for an errno value. A missing file (ENOENT) is
// ERROR_FILE_NOT_FOUND when its folder exists and ERROR_PATH_NOT_FOUND when not,
// which needs the host path that failed.
DWORD ErrorFromErrno(int error, const std::string& hostPath = {});
// SetLastError(ErrorFromErrno(errno, hostPath)), for the common failure return.
void SetLastErrorFromErrno(const std::string& hostPath = {});

}  // namespace platform
