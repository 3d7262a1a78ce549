/*
 * Finds one of the user's folders by trying candidates in turn: the entry in user-dirs.dirs, the
 * usual name in the home folder, then the home folder itself. UserDirectory loads the text with
 * ReadBounded, UserDirsEntry walks its lines and LineValue parses each one. A missing file or
 * malformed line yields an empty string, which IsFolder rejects, so the search simply moves on.
 */
#include "platform/win/files/user_dirs.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/win/files/host_folders.h"

namespace platform {

namespace {

// A user-dirs.dirs file is a few hundred bytes; more is not one.
constexpr std::streamsize kMostUserDirsBytes = 64 * 1024;
constexpr char kHomeVariable[] = "$HOME";

bool IsFolder(const std::string& hostPath) {
  struct stat info;
  // stat follows symbolic links, so a link to a folder counts as a folder.
  return !hostPath.empty() && stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string ReadBounded(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return {};
  // A longer file is cut at the limit, not refused; gcount then trims the buffer to the bytes
  // read.
  std::string text(static_cast<size_t>(kMostUserDirsBytes), '\0');
  in.read(text.data(), kMostUserDirsBytes);
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

void SkipBlanks(const std::string& line, size_t& at) {
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
}

// The value of one line when it names `key`, else empty.
std::string LineValue(const std::string& line, const std::string& key, const std::string& home) {
  size_t at = 0;
  SkipBlanks(line, at);
  if (line.compare(at, key.size(), key) != 0) return {};
  at += key.size();
  SkipBlanks(line, at);
  if (at >= line.size() || line[at] != '=') return {};
  ++at;
  SkipBlanks(line, at);
  if (at >= line.size() || line[at] != '"') return {};
  ++at;
  std::string value;
  const size_t homeLength = std::strlen(kHomeVariable);
  // $HOME must end at a slash or the closing quote: "$HOMEWORK/x" falls to the branch below and is
  // rejected.
  if (line.compare(at, homeLength, kHomeVariable) == 0 &&
      (at + homeLength < line.size() && (line[at + homeLength] == '/' || line[at + homeLength] == '"'))) {
    value = home;
    at += homeLength;
    // With home "/" the value "$HOME/Music" becomes "/Music", not "//Music".
    if (!value.empty() && value.back() == '/' && line[at] == '/') value.pop_back();
  } else if (at >= line.size() || line[at] != '/') {
    return {};
  }
  for (; at < line.size() && line[at] != '"'; ++at) {
    if (line[at] == '\\' && at + 1 < line.size()) ++at;
    value += line[at];
  }
  if (at >= line.size()) return {};  // no closing quote
  return value;
}

}  // namespace

std::string UserDirsEntry(const std::string& fileText, const char* kind, const std::string& home) {
  const std::string key = std::string("XDG_") + kind + "_DIR";
  std::istringstream lines(fileText);
  std::string line, found;
  while (std::getline(lines, line)) {
    // An empty result does not replace an earlier match.
    if (std::string value = LineValue(line, key, home); !value.empty()) found = value;
  }
  return found;
}

std::string UserDirectory(const char* kind, const char* usual) {
  const std::string home = HomeFolder();
  const std::string named = UserDirsEntry(ReadBounded(BaseFolder("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs"), kind, home);
  if (IsFolder(named)) return named;
  const std::string inHome = (home.back() == '/' ? home : home + '/') + usual;
  if (IsFolder(inHome)) return inHome;
  return home;
}

}  // namespace platform
