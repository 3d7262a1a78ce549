// Program paths as the program writes them ("..\\CFG\\SETTING.INI",
// ".\\skin\\default\\skin.ini", "c:\\123.txt") mapped to host paths.
#pragma once

#include <string>

namespace platform {

// "\\" becomes "/"; each existing component is matched without regard to letter
// case, a missing one keeps the case written; a drive prefix ("c:\\") maps to a
// per-user folder. Relative paths stay relative to the current directory.
std::string HostPath(const char* programPath);

}  // namespace platform
