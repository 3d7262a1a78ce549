#include "platform/win/files/paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/win/files/change_stamps.h"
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

// What a folder's entries depend on: creating, deleting or renaming an entry
// changes the folder's modification and change times, and another folder in
// its place has another inode.
struct FolderStamp {
  dev_t device = 0;
  ino_t inode = 0;
  int64_t modified = 0;
  int64_t changed = 0;
  bool operator==(const FolderStamp&) const = default;
};

bool StampFolder(const std::string& dir, FolderStamp* stamp) {
  struct stat info;
  if (stat(dir.empty() ? "." : dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  *stamp = FolderStamp{info.st_dev, info.st_ino, StampNanoseconds(info.st_mtim), StampNanoseconds(info.st_ctim)};
  return true;
}

enum class Lookup { kFound, kMissing, kUnreadable };

// The name of the entry of folder `dir` that matches `name` without regard to
// case; the exact name wins, and among several others the least in byte order,
// so the answer does not depend on the order of the folder. kMissing when the
// folder was read and holds none, kUnreadable when it could not be read.
Lookup MatchEntry(const std::string& dir, const std::string& name, std::string* match) {
  std::string exact = dir.empty() ? name : (dir.back() == '/' ? dir : dir + '/') + name;
  if (Exists(exact)) {
    *match = name;
    return Lookup::kFound;
  }
  DIR* folder = opendir(dir.empty() ? "." : dir.c_str());
  if (!folder) return Lookup::kUnreadable;
  match->clear();
  while (const dirent* entry = readdir(folder)) {
    if (EqualIgnoringCase(name, entry->d_name) && (match->empty() || *match > entry->d_name)) {
      *match = entry->d_name;
    }
  }
  closedir(folder);
  return match->empty() ? Lookup::kMissing : Lookup::kFound;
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

// A program path mapped to a host path, and what decided it: the folder of the
// last look-up, stamped before it was read. While that folder keeps its stamp
// the same look-up would give the same answer.
struct Resolution {
  std::string path;
  HostPathPresence presence = HostPathPresence::kUnknown;
  std::string folder;
  FolderStamp stamp;
  bool stamped = false;
};

// Walks the path component by component: "." drops out, ".." takes back the
// component before it (by text, as the Win32 calls do), the rest is matched
// against the folder it lies in while that folder exists.
Resolution Resolve(const std::string& path) {
  Resolution result;
  bool absolute = path[0] == '/';
  std::vector<Component> parts;
  Lookup last = Lookup::kFound;
  size_t missingAt = 0;  // parts before the first missing component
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
    result.folder = Join(absolute, parts);
    result.stamped = StampFolder(result.folder, &result.stamp);
    std::string match;
    last = MatchEntry(result.folder, name, &match);
    if (last == Lookup::kFound) {
      parts.push_back({match, true});
    } else {
      missingAt = parts.size();
      parts.push_back({name, false});
    }
  }
  if (parts.empty() || parts.back().exists) {
    result.presence = HostPathPresence::kExists;
  } else if (last == Lookup::kMissing) {
    result.presence = missingAt + 1 == parts.size() ? HostPathPresence::kMissing : HostPathPresence::kFolderMissing;
  }
  result.path = Join(absolute, parts);
  if (result.path.empty()) result.path = ".";
  if (path.back() == '/' && result.path.back() != '/') result.path += '/';
  return result;
}

// Paths that are not found as written: found in another case, or missing.
// A program that writes its names in upper case, or asks again and again for
// a file that is not there, does not read the folder at every open: an entry
// holds while the folder of its last look-up keeps its stamp, whoever changes
// the folder.
class Remembered {
 public:
  struct Entry {
    std::string resolved;
    HostPathPresence presence;
    std::string folder;
    FolderStamp stamp;
  };
  bool Find(const std::string& path, Entry* entry) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = entries_.find(path);
    if (it == entries_.end()) return false;
    *entry = it->second;
    return true;
  }
  void Add(const std::string& path, Entry entry) {
    std::lock_guard<std::mutex> guard(lock_);
    if (entries_.size() >= kCapacity) entries_.clear();
    entries_[path] = std::move(entry);
  }
  void Forget(const std::string& path) {
    std::lock_guard<std::mutex> guard(lock_);
    entries_.erase(path);
  }

 private:
  static constexpr size_t kCapacity = 4096;
  std::mutex lock_;
  std::unordered_map<std::string, Entry> entries_;
};

Remembered& Cache() {
  static Remembered* cache = new Remembered;
  return *cache;
}

}  // namespace

std::string HostPath(const char* programPath) {
  HostPathPresence presence;
  return HostPath(programPath, &presence);
}

std::string HostPath(const char* programPath, HostPathPresence* presence) {
  *presence = HostPathPresence::kUnknown;
  if (!programPath || !*programPath) return {};
  std::string path = GbkToUtf8(programPath);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (IsDrivePrefix(path)) {
    std::string root = DriveRoot(path[0]);
    if (!Exists(root)) MakeFolders(root);
    path = root + '/' + path.substr(2);
  }
  Remembered::Entry entry;
  if (Cache().Find(path, &entry)) {
    FolderStamp now;
    if (StampFolder(entry.folder, &now) && now == entry.stamp) {
      *presence = entry.presence;
      return entry.resolved;
    }
    Cache().Forget(path);
  }
  // The program mostly names files that exist with the case they have.
  struct stat info;
  if (stat(path.c_str(), &info) == 0) {
    *presence = HostPathPresence::kExists;
    return path;
  }
  Resolution resolution = Resolve(path);
  *presence = resolution.presence;
  if (resolution.stamped && resolution.presence != HostPathPresence::kUnknown && !IsRecentChange(resolution.stamp.modified, resolution.stamp.changed)) {
    Cache().Add(path, {resolution.path, resolution.presence, resolution.folder, resolution.stamp});
  }
  return resolution.path;
}

}  // namespace platform
