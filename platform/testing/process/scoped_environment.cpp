/*
 * Saves a variable before changing it and restores the saved list on destruction. Remember skips a
 * name it already holds, so after two Set calls on one name the value from before the first comes
 * back.
 */
#include "platform/testing/process/scoped_environment.h"

#include <cstdlib>

namespace platform::testing {

ScopedEnvironment::~ScopedEnvironment() {
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->had) {
      setenv(it->name.c_str(), it->value.c_str(), 1);
    } else {
      unsetenv(it->name.c_str());
    }
  }
}

void ScopedEnvironment::Remember(const char* name) {
  for (const Saved& s : saved_)
    if (s.name == name) return;
  // Null means not set, which `had` keeps apart from set but empty.
  const char* current = std::getenv(name);
  saved_.push_back({name, current ? current : "", current != nullptr});
}

void ScopedEnvironment::Set(const char* name, const std::string& value) {
  Remember(name);
  setenv(name, value.c_str(), 1);
}

void ScopedEnvironment::Unset(const char* name) {
  Remember(name);
  unsetenv(name);
}

}  // namespace platform::testing
