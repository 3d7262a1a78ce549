// The user's folders for kinds of files (pictures, documents) as the desktop
// names them: the user-dirs.dirs file of xdg-user-dirs. Internal to platform/.
#pragma once

#include <string>

namespace platform {

// The folder the line XDG_<kind>_DIR="..." of $XDG_CONFIG_HOME/user-dirs.dirs
// (~/.config/user-dirs.dirs without an absolute $XDG_CONFIG_HOME) names, when it
// is a folder; else HomeFolder()/<usual> when that is a folder; else HomeFolder().
// `kind` is the upper-case word of the file ("PICTURES"), `usual` the folder's
// usual name in the home folder ("Pictures"). A UTF-8 host path.
std::string UserDirectory(const char* kind, const char* usual);

// The value of the last line that names `kind` in the text of a user-dirs.dirs
// file, as a host path: "$HOME/x" reads as home + "/x", "$HOME" as home, and an
// absolute path as itself; a backslash takes the next character literally.
// Empty when no line names it or the value is neither.
std::string UserDirsEntry(const std::string& fileText, const char* kind, const std::string& home);

}  // namespace platform
