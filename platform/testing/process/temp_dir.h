// A fresh folder for one test: the constructor creates it under $TMPDIR (else
// /tmp) and makes it the current directory; the destructor goes back and
// removes it with everything in it.
#pragma once

#include <string>

namespace platform {

class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  // The folder as an absolute host path, without a trailing "/".
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

}  // namespace platform
