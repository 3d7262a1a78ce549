/*
 * Finds the program's folder and the current one, and turns a host path into the program's form.
 */
#include "platform/win/files/program_location.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/win/text/text.h"

namespace platform {

std::string OwnFolder() {
  char target[4096];
  ssize_t length = readlink("/proc/self/exe", target, sizeof target - 1);
  if (length <= 0) return {};
  // readlink adds no NUL, so the length it returns bounds the text.
  std::string path(target, static_cast<size_t>(length));
  return path.substr(0, path.rfind('/'));
}

std::string CurrentFolder() {
  char* folder = getcwd(nullptr, 0);
  std::string result = folder ? folder : "";
  free(folder);
  return result;
}

std::string ProgramFormOf(const std::string& hostPath) {
  std::string path = Utf8ToGbk(hostPath);
  // "/" is never the second byte of a GBK character, so this changes separators only.
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

}  // namespace platform
