/*
 * Watches folders through one non-blocking inotify descriptor and turns its events into the paths
 * that were asked for. Watch adds one kernel watch per folder and files the path under its name
 * there; Drain reads until the queue is empty, finds an event's folder by descriptor and then its
 * files by name. The two maps must change together, since Watch looks a folder up by path and
 * Drain by descriptor.
 */
#include "platform/win/files/change_watch.h"

#include <limits.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

constexpr uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                   IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// The folder of an absolute path when it is already in the form the kernel
// resolves it to (no links, no "." or ".." parts, no doubled slashes): only
// then do the folder's notifications speak of the file the path names.
bool CanonicalFolder(const std::string& path, std::string* folder, std::string* name) {
  if (path.size() < 2 || path[0] != '/' || path.back() == '/') return false;
  const size_t slash = path.rfind('/');
  *folder = slash == 0 ? std::string("/") : path.substr(0, slash);
  *name = path.substr(slash + 1);
  if (*name == "." || *name == "..") return false;
  char resolved[PATH_MAX];
  // Only the folder is resolved, so the file itself need not exist yet; a missing folder makes
  // realpath fail and the path is refused.
  return realpath(folder->c_str(), resolved) && *folder == resolved;
}

}  // namespace

ChangeWatch::ChangeWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

ChangeWatch::~ChangeWatch() {
  if (fd_ >= 0) close(fd_);
}

bool ChangeWatch::Watch(const std::string& path) {
  std::string folder, name;
  if (fd_ < 0 || !CanonicalFolder(path, &folder, &name)) return false;
  int wd;
  auto known = descriptors_.find(folder);
  if (known != descriptors_.end()) {
    wd = known->second;
  } else {
    wd = inotify_add_watch(fd_, folder.c_str(), kFolderEvents);
    if (wd < 0) return false;
    descriptors_[folder] = wd;
    folders_[wd].path = folder;
  }
  auto& files = folders_[wd].files;
  auto [first, last] = files.equal_range(name);
  for (auto it = first; it != last; ++it)
    if (it->second == path) return true;
  files.emplace(name, path);
  return true;
}

void ChangeWatch::Drain(const std::function<void(const std::string& path)>& changed,
                        const std::function<void()>& all) {
  if (fd_ < 0) return;
  alignas(inotify_event) char buffer[16 * 1024];
  for (;;) {
    const ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;  // EAGAIN: nothing more queued
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (at + static_cast<ssize_t>(sizeof(inotify_event) + event->len) > got) {
        all();  // a torn record: the kernel never sends one, but nothing read past the end
        return;
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      // An overflow record carries descriptor -1, so it must be caught before the folder lookup
      // would skip it.
      if (event->mask & IN_Q_OVERFLOW) {
        all();
        continue;
      }
      auto folder = folders_.find(event->wd);
      if (folder == folders_.end()) continue;
      if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
        for (const auto& file : folder->second.files) changed(file.second);
        // The kernel's watch follows the moved folder, whose old path no longer names it. The
        // IN_IGNORED this removal queues finds no entry and is skipped; after IN_DELETE_SELF the
        // entry stays until IN_IGNORED comes.
        if (event->mask & IN_MOVE_SELF) inotify_rm_watch(fd_, event->wd);
        if (event->mask & (IN_MOVE_SELF | IN_IGNORED)) {
          descriptors_.erase(folder->second.path);
          folders_.erase(folder);
        }
        continue;
      }
      // Without a name the event is about the folder itself, such as a change of its attributes.
      if (event->len == 0) continue;
      // Names are padded with null bytes: "a.txt" comes with len 16, of which five bytes count.
      const std::string name(event->name, strnlen(event->name, event->len));
      auto [first, last] = folder->second.files.equal_range(name);
      for (auto it = first; it != last; ++it) changed(it->second);
    }
  }
}

}  // namespace platform
