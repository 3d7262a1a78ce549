// Who may reach a file or folder on the host, as the program names it.
#pragma once

namespace platform::testing {

// The permission bits (0600, 0755 ...) of the file or folder the program path
// names; -1 when there is none.
int HostPermissions(const char* programPath);

}  // namespace platform::testing
