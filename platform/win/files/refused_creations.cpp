#include "platform/win/files/refused_creations.h"

#include <strings.h>

#include <filesystem>
#include <mutex>
#include <system_error>

namespace platform {
namespace {

std::mutex gLock;
std::vector<std::string> gPrefixes;  // absolute, under gLock

// "./a", "b/../a" and "a" from the folder they are relative to are one path.
std::string Absolute(const std::string& hostPath) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(hostPath, error);
  return error ? hostPath : absolute.lexically_normal().string();
}

}  // namespace

void SetRefusedCreations(std::vector<std::string> hostPrefixes) {
  for (std::string& prefix : hostPrefixes) prefix = Absolute(prefix);
  std::lock_guard<std::mutex> guard(gLock);
  gPrefixes = std::move(hostPrefixes);
}

bool CreationRefused(const std::string& hostPath) {
  std::lock_guard<std::mutex> guard(gLock);
  if (gPrefixes.empty()) return false;
  const std::string path = Absolute(hostPath);
  for (const std::string& prefix : gPrefixes) {
    // Without regard to case, as the program's paths are matched.
    if (path.size() >= prefix.size() && strncasecmp(path.c_str(), prefix.c_str(), prefix.size()) == 0) return true;
  }
  return false;
}

}  // namespace platform
