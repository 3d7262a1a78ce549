/*
 * Finds the per-user host folders from the environment and creates missing folder chains. The home
 * folder falls back to the user database and then "/", and it is the base for the data folder when
 * that variable holds no absolute path.
 */
#include "platform/win/files/host_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir) {
    return entry->pw_dir;
  }
  return "/";
}

std::string BaseFolder(const char* variable, const char* inHome) {
  const char* named = std::getenv(variable);
  if (named && named[0] == '/') return named;
  std::string home = HomeFolder();
  if (home.back() != '/') home += '/';
  return home + inHome;
}

std::string DataHomeFolder() { return BaseFolder("XDG_DATA_HOME", ".local/share"); }

bool MakeFolders(const std::string& hostPath) {
  struct stat info;
  // For "/a/b" this makes "/a", then "/a/b"; searching from 1 skips the root. EEXIST is passed
  // over even for a plain file, so the closing stat decides.
  for (size_t slash = hostPath.find('/', 1);; slash = hostPath.find('/', slash + 1)) {
    std::string prefix = hostPath.substr(0, slash);
    if (!prefix.empty() && mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace platform
