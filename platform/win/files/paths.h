// Program paths as the program writes them ("..\\CFG\\SETTING.INI",
// ".\\skin\\default\\skin.ini", "c:\\123.txt") mapped to host paths.
#pragma once

#include <string>

namespace platform {

// "\\" becomes "/"; each existing component is matched without regard to letter
// case, a missing one keeps the case written; a drive prefix ("c:\\") maps to a
// per-user folder. Relative paths stay relative to the current directory.
std::string HostPath(const char* programPath);

// What HostPath found of a path: every component exists, or the last
// component is missing from a folder that exists, or an earlier one is
// missing; kUnknown when that could not be told (an unreadable folder).
enum class HostPathPresence { kUnknown, kExists, kMissing, kFolderMissing };

// HostPath, telling what it found. A path that does not exist as written is
// remembered, found in another case or missing, until the folder of its last
// look-up changes, by this program or another: a later call only looks at that
// folder's status.
std::string HostPath(const char* programPath, HostPathPresence* presence);

}  // namespace platform
