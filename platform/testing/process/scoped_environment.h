// Environment variables a test sets for itself, put back as they were (set or
// not) when it ends.
#pragma once

#include <string>
#include <vector>

namespace platform::testing {

class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  void Set(const char* name, const std::string& value);
  void Unset(const char* name);

 private:
  // The first value seen of each variable touched, in the order touched.
  struct Saved {
    std::string name;
    std::string value;
    bool had;
  };
  void Remember(const char* name);
  std::vector<Saved> saved_;
};

}  // namespace platform::testing
