// The user's folders on the host, as UTF-8 host paths. Internal to platform/.
#pragma once

#include <string>

namespace platform {

// $HOME, else the password database's home folder, else "/".
std::string HomeFolder();
// The folder the environment variable names when it is an absolute path, else
// HomeFolder() + "/" + inHome (the desktop's base folders: XDG_DATA_HOME, ".local/share").
std::string BaseFolder(const char* variable, const char* inHome);
// $XDG_DATA_HOME when it is absolute, else HomeFolder() + "/.local/share".
std::string DataHomeFolder();
// Creates every missing folder along `hostPath`; true when it is a folder after.
bool MakeFolders(const std::string& hostPath);

}  // namespace platform
