// A disk that refuses changes under some paths, for tests of writes that
// fail, as a read-only folder does even for a user who may write anywhere:
// while the object lives, creating a file whose path begins with one of the
// given program paths ("..\\cfg\\user\\ALARM.SET.new" refuses every temporary
// a rewrite of ALARM.SET makes; a settings file's rewrite makes its temporary
// ".<name>.<pid>.<n>.tmp" beside it: "<folder>\\.<name>" refuses those), a
// profile write into such a file, and a delete or rename of one fail as
// access denied. One at a time.
#pragma once

#include <string>
#include <vector>

namespace platform::testing {

class RefusedFiles {
 public:
  explicit RefusedFiles(const std::vector<std::string>& programPathPrefixes);
  ~RefusedFiles();
  RefusedFiles(const RefusedFiles&) = delete;
  RefusedFiles& operator=(const RefusedFiles&) = delete;
};

}  // namespace platform::testing
