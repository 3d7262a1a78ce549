#include "platform/win/files/ini_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/win/files/change_stamps.h"
#include "platform/win/files/file_errors.h"
#include "platform/win/files/folder_sync.h"
#include "platform/win/files/refused_creations.h"

namespace platform {
namespace {

// Settings files are small; anything larger is not one and is not read whole.
constexpr off_t kMaxIniFileBytes = 16 * 1024 * 1024;
constexpr size_t kReadChunk = 64 * 1024;

struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t modified = 0;
  int64_t changed = 0;

  static FileStamp Of(const struct stat& info) {
    return FileStamp{info.st_dev, info.st_ino, info.st_size, StampNanoseconds(info.st_mtim),
                     StampNanoseconds(info.st_ctim)};
  }
  bool operator==(const FileStamp&) const = default;
};

struct CachedFile {
  FileStamp stamp;
  bool racy = false;
  std::string racyBytes;  // the bytes parsed, kept while racy
  std::shared_ptr<const IniDocument> document;
};

struct Store {
  std::mutex lock;
  std::unordered_map<std::string, CachedFile> files;
  // Files whose folder was cleared of the copies that crashed writers left.
  std::unordered_set<std::string> swept;
};

Store& TheStore() {
  static Store* store = new Store;
  return *store;
}

// A file modified this close to the moment it was read may change again within
// the same time-stamp tick, invisibly to its stamp. Until the window has
// passed, such a file is read again on every use and parsed again only when
// its bytes differ.
bool IsRacy(const FileStamp& stamp) { return IsRecentChange(stamp.modified, stamp.changed); }

const std::shared_ptr<const IniDocument>& EmptyDocument() {
  static const auto* empty = new std::shared_ptr<const IniDocument>(std::make_shared<IniDocument>());
  return *empty;
}

void Remember(Store& store, const std::string& hostPath, const FileStamp& stamp, std::string bytes,
              std::shared_ptr<const IniDocument> document) {
  CachedFile& file = store.files[hostPath];
  file.stamp = stamp;
  file.racy = IsRacy(stamp);
  file.racyBytes = file.racy ? std::move(bytes) : std::string();
  file.document = std::move(document);
}

struct Loaded {
  std::shared_ptr<const IniDocument> document;  // null when unreadable
  DWORD error = ERROR_SUCCESS;
  bool exists = false;
  mode_t mode = 0;
};

bool ReadWhole(int fd, std::string* bytes) {
  char chunk[kReadChunk];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (bytes->size() + static_cast<size_t>(got) > static_cast<size_t>(kMaxIniFileBytes)) {
      errno = EFBIG;
      return false;
    }
    bytes->append(chunk, static_cast<size_t>(got));
  }
}

// Caller holds the store's lock.
Loaded LoadLocked(Store& store, const std::string& hostPath) {
  Loaded result;
  struct stat info {};
  if (stat(hostPath.c_str(), &info) != 0) {
    const int statError = errno;
    store.files.erase(hostPath);
    result.error = ErrorFromErrno(statError, hostPath);
    if (statError == ENOENT || statError == ENOTDIR) result.document = EmptyDocument();
    return result;
  }
  if (S_ISDIR(info.st_mode)) {
    result.error = ERROR_ACCESS_DENIED;
    return result;
  }
  result.exists = true;
  result.mode = info.st_mode;
  auto cached = store.files.find(hostPath);
  if (cached != store.files.end() && !cached->second.racy && cached->second.stamp == FileStamp::Of(info)) {
    result.document = cached->second.document;
    return result;
  }

  const int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.error = ErrorFromErrno(errno, hostPath);
    return result;
  }
  std::string bytes;
  // The stamp is taken before reading: a change during the read shows next time.
  const bool read = fstat(fd, &info) == 0 && ReadWhole(fd, &bytes);
  const int readError = errno;
  close(fd);
  if (!read) {
    result.error = readError == EFBIG ? ERROR_NOT_ENOUGH_MEMORY : ERROR_READ_FAULT;
    return result;
  }
  const FileStamp stamp = FileStamp::Of(info);
  if (cached != store.files.end() && cached->second.racy && cached->second.racyBytes == bytes) {
    result.document = cached->second.document;
  } else {
    result.document = std::make_shared<const IniDocument>(IniDocument::Parse(bytes));
  }
  Remember(store, hostPath, stamp, std::move(bytes), result.document);
  return result;
}

DWORD WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return ErrorFromErrno(errno);
    done += static_cast<size_t>(wrote);
  }
  return fsync(fd) == 0 ? ERROR_SUCCESS : ErrorFromErrno(errno);
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The writer's process id when `entry` is one of the copies ReplaceFile makes
// of `name` (".<name>.<pid>.<n>.tmp"), else 0.
pid_t WriterOfCopy(std::string_view entry, const std::string& name) {
  constexpr std::string_view kSuffix = ".tmp";
  if (entry.size() < name.size() + 2 + kSuffix.size() || entry[0] != '.' || entry.substr(1, name.size()) != name ||
      entry[name.size() + 1] != '.' || !entry.ends_with(kSuffix))
    return 0;
  const std::string_view numbers = entry.substr(name.size() + 2, entry.size() - name.size() - 2 - kSuffix.size());
  const size_t dot = numbers.find('.');
  if (dot == std::string_view::npos || !AllDigits(numbers.substr(0, dot)) || !AllDigits(numbers.substr(dot + 1)) ||
      dot > 9)
    return 0;
  return static_cast<pid_t>(std::atoi(std::string(numbers.substr(0, dot)).c_str()));
}

// Removes the copies of `name` that writers killed before their rename left
// in `folder`: those of processes that are gone, and this process's own (its
// writes run under the store's lock, so none of them is under way).
void SweepDeadCopies(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  const pid_t self = getpid();
  while (const dirent* entry = readdir(dir)) {
    const pid_t writer = WriterOfCopy(entry->d_name, name);
    if (writer <= 0) continue;
    if (writer == self || (kill(writer, 0) != 0 && errno == ESRCH)) unlink((folder + entry->d_name).c_str());
  }
  closedir(dir);
}

// Writes `bytes` beside `path` and renames the copy over it, so that a reader,
// or the file after a crash, holds either the old text or the new one.
DWORD ReplaceFile(Store& store, const std::string& path, const std::string& bytes, bool keepMode, mode_t mode) {
  static unsigned counter = 0;  // under the store's lock
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Once a run per file: later leftovers of this process cannot happen, and
  // those of other processes are theirs to clear.
  if (store.swept.insert(path).second) SweepDeadCopies(folder, name);
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = folder + "." + name + "." + std::to_string(getpid()) + "." + std::to_string(++counter) + ".tmp";
    if (CreationRefused(temporary)) return ERROR_ACCESS_DENIED;
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return ErrorFromErrno(errno, path);
  }
  if (fd < 0) return ERROR_ACCESS_DENIED;
  DWORD error = keepMode && fchmod(fd, mode & 07777) != 0 ? ErrorFromErrno(errno) : ERROR_SUCCESS;
  if (error == ERROR_SUCCESS) error = WriteAll(fd, bytes);
  if (close(fd) != 0 && error == ERROR_SUCCESS) error = ErrorFromErrno(errno);
  if (error == ERROR_SUCCESS && rename(temporary.c_str(), path.c_str()) != 0) error = ErrorFromErrno(errno, path);
  if (error != ERROR_SUCCESS) {
    unlink(temporary.c_str());
    return error;
  }
  return SyncFolderOf(path) ? ERROR_SUCCESS : ErrorFromErrno(errno, path);
}

// The file a path names: renaming over a symbolic link would replace the link.
std::string ResolvedPath(const std::string& hostPath) {
  char resolved[PATH_MAX];
  return realpath(hostPath.c_str(), resolved) ? std::string(resolved) : hostPath;
}

}  // namespace

std::shared_ptr<const IniDocument> LoadIniFile(const std::string& hostPath, DWORD* error) {
  Store& store = TheStore();
  std::lock_guard<std::mutex> guard(store.lock);
  Loaded loaded = LoadLocked(store, hostPath);
  *error = loaded.error;
  return loaded.document;
}

DWORD EditIniFile(const std::string& hostPath, const std::function<bool(IniDocument&)>& edit) {
  Store& store = TheStore();
  std::lock_guard<std::mutex> guard(store.lock);
  Loaded loaded = LoadLocked(store, hostPath);
  if (!loaded.document) return loaded.error;
  auto edited = std::make_shared<IniDocument>(*loaded.document);
  if (!edit(*edited)) return ERROR_SUCCESS;
  // The file is replaced whole by a new one: a disk refusing new files there refuses the write.
  if (CreationRefused(hostPath)) return ERROR_ACCESS_DENIED;
  std::string bytes = edited->Serialize();
  const DWORD error = ReplaceFile(store, loaded.exists ? ResolvedPath(hostPath) : hostPath, bytes, loaded.exists, loaded.mode);
  if (error != ERROR_SUCCESS) return error;
  struct stat info {};
  if (stat(hostPath.c_str(), &info) == 0) {
    Remember(store, hostPath, FileStamp::Of(info), std::move(bytes), std::move(edited));
  } else {
    store.files.erase(hostPath);
  }
  return ERROR_SUCCESS;
}

}  // namespace platform
