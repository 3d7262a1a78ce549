#include "platform/win/files/paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/win/files/host_folders.h"
#include "platform/win/text/text.h"

namespace platform {
namespace {

constexpr char kDriveFolderPrefix[] = "/kestrix/drive_";

bool IsDrivePrefix(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

std::string DriveRoot(char letter) {
  return DataHomeFolder() + kDriveFolderPrefix +
         static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
}

// Host names are UTF-8, whose bytes above ASCII are never letters: folding ASCII
// alone compares the rest exactly.
bool EqualIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return i == a.size() && !b[i];
}

bool Exists(const std::string& hostPath) {
  struct stat info;
  return lstat(hostPath.c_str(), &info) == 0;
}

// The name of the entry of folder `dir` that matches `name` without regard to
// case; the exact name wins, and among several others the least in byte order,
// so the answer does not depend on the order of the folder. Empty when none.
std::string MatchEntry(const std::string& dir, const std::string& name) {
  std::string exact = dir.empty() ? name : (dir.back() == '/' ? dir : dir + '/') + name;
  if (Exists(exact)) return name;
  DIR* folder = opendir(dir.empty() ? "." : dir.c_str());
  if (!folder) return {};
  std::string best;
  while (const dirent* entry = readdir(folder)) {
    if (EqualIgnoringCase(name, entry->d_name) && (best.empty() || best > entry->d_name)) {
      best = entry->d_name;
    }
  }
  closedir(folder);
  return best;
}

struct Component {
  std::string name;
  bool exists;  // false once a component is missing: the rest keeps its case
};

std::string Join(bool absolute, const std::vector<Component>& parts) {
  std::string path = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) path += '/';
    path += parts[i].name;
  }
  return path;
}

// Walks the path component by component: "." drops out, ".." takes back the
// component before it (by text, as the Win32 calls do), the rest is matched
// against the folder it lies in while that folder exists. `complete` tells
// whether every component was found.
std::string Resolve(const std::string& path, bool* complete) {
  bool absolute = path[0] == '/';
  std::vector<Component> parts;
  size_t begin = 0;
  while (begin < path.size()) {
    size_t end = path.find('/', begin);
    if (end == std::string::npos) end = path.size();
    std::string name = path.substr(begin, end - begin);
    begin = end + 1;
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (!parts.empty() && parts.back().name != "..") {
        parts.pop_back();
      } else if (!absolute) {
        parts.push_back({name, true});
      }
      continue;
    }
    if (!parts.empty() && !parts.back().exists) {
      parts.push_back({name, false});
      continue;
    }
    std::string match = MatchEntry(Join(absolute, parts), name);
    parts.push_back(match.empty() ? Component{name, false} : Component{match, true});
  }
  *complete = parts.empty() || parts.back().exists;
  std::string resolved = Join(absolute, parts);
  if (resolved.empty()) resolved = ".";
  if (path.back() == '/' && resolved.back() != '/') resolved += '/';
  return resolved;
}

// Paths found in another case, so that a program that writes names in upper
// case does not read its folders again at every open. An entry is used only
// while the path it names still exists.
class ResolvedCache {
 public:
  bool Find(const std::string& path, std::string* resolved) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = entries_.find(path);
    if (it == entries_.end()) return false;
    *resolved = it->second;
    return true;
  }
  void Add(const std::string& path, const std::string& resolved) {
    std::lock_guard<std::mutex> guard(lock_);
    if (entries_.size() >= kCapacity) entries_.clear();
    entries_[path] = resolved;
  }

 private:
  static constexpr size_t kCapacity = 4096;
  std::mutex lock_;
  std::unordered_map<std::string, std::string> entries_;
};

ResolvedCache& Cache() {
  static ResolvedCache* cache = new ResolvedCache;
  return *cache;
}

}  // namespace

std::string HostPath(const char* programPath) {
  if (!programPath || !*programPath) return {};
  std::string path = GbkToUtf8(programPath);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (IsDrivePrefix(path)) {
    std::string root = DriveRoot(path[0]);
    if (!Exists(root)) MakeFolders(root);
    path = root + '/' + path.substr(2);
  }
  // The program mostly names files that exist with the case they have.
  struct stat info;
  if (stat(path.c_str(), &info) == 0) return path;
  std::string resolved;
  if (Cache().Find(path, &resolved) && stat(resolved.c_str(), &info) == 0) return resolved;
  bool complete = false;
  resolved = Resolve(path, &complete);
  if (complete) Cache().Add(path, resolved);
  return resolved;
}

}  // namespace platform
