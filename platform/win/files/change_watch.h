// Learns from the kernel's notifications on their folders which files may have
// changed, so that a file read often need not be looked up again on each read.
// Internal to platform/; not thread-safe: the caller serialises every call.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <unordered_map>

namespace platform {

class ChangeWatch {
 public:
  ChangeWatch();
  ~ChangeWatch();
  ChangeWatch(const ChangeWatch&) = delete;
  ChangeWatch& operator=(const ChangeWatch&) = delete;

  // Starts watching the folder of an absolute path without links or "..":
  // false when the path cannot be watched (then only a look at the file tells).
  bool Watch(const std::string& path);

  // Reads what has been queued: `changed` hears the path of each watched file
  // named (written, replaced, renamed, removed), `all` that any may have
  // changed unseen (a full queue, a folder moved or removed); watches that end
  // with their folder are dropped.
  void Drain(const std::function<void(const std::string& path)>& changed, const std::function<void()>& all);

 private:
  struct Folder {
    std::string path;
    std::multimap<std::string, std::string> files;  // name in the folder -> path as watched
  };
  int fd_ = -1;
  std::unordered_map<int, Folder> folders_;          // by watch descriptor
  std::unordered_map<std::string, int> descriptors_;  // folder path -> watch descriptor
};

}  // namespace platform
