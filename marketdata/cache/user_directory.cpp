#include "marketdata/cache/user_directory.h"

#include <cstring>
#include <string>

#include "foundation/files/create_directories.h"
#include "foundation/files/file_io.h"
#include "foundation/files/private_file.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/cache/gbk_path.h"

namespace {

constexpr char kUserPathFile[] = "..\\CFG\\UserPath.INI";
constexpr char kAccessTestFile[] = "AccesChk.tmp";
constexpr char kAppDataFolder[] = "\\zeto";
constexpr char kFallbackFolder[] = "..\\cfg\\user";
std::string ApplicationDataFolder() {
  char folder[MAX_PATH];
  if (SHGetSpecialFolderPathA(nullptr, folder, CSIDL_APPDATA, TRUE)) return std::string(folder) + kAppDataFolder;
  return kFallbackFolder;
}

// A folder whose files' paths pass MAX_PATH is as unusable as one that refuses
// the test file: the user files' paths are built in MAX_PATH buffers.
bool CanCreateFileIn(const std::string& folder) {
  const std::string test = folder + kAccessTestFile;
  if (test.size() >= MAX_PATH) return false;
  const int file = FileOpen(test.c_str(), "wb");
  if (file == -1) return false;
  FileClose(file);
  (void)DeleteFileA(test.c_str());  // an empty probe: left behind, it harms nothing
  return true;
}

void SetUserDirectory(std::string folder) {
  if (folder.size() >= kUserDirSize) folder = std::string(kFallbackFolder) + "\\";
  memcpy(gUserDir, folder.c_str(), folder.size() + 1);
  (void)CreateDirectories(gUserDir);  // each user file reports its own writes
  // The user's files hold the saved password: nobody else lists or reads them.
  (void)MakeFolderPrivate(gUserDir);  // a file system without modes keeps its own rule
}

}  // namespace

void ChooseUserDirectory() {
  char configured[kUserDirSize];
  GetPrivateProfileStringA("Path", "UserPath", "", configured, sizeof configured, kUserPathFile);
  if (!configured[0]) {
    SetUserDirectory(ApplicationDataFolder() + "\\");
    return;
  }

  std::string folder = configured;
  if (!EndsInPathSeparator(folder)) folder += '\\';
  (void)CreateDirectories(folder.c_str());  // tried by the test file below
  if (folder.size() < kUserDirSize && CanCreateFileIn(folder)) {
    SetUserDirectory(folder);
    return;
  }

  while (EndsInPathSeparator(folder)) folder.pop_back();
  const int separator = LastPathSeparator(folder);
  const std::string component = separator < 0 ? std::string() : folder.substr(static_cast<size_t>(separator));
  SetUserDirectory(ApplicationDataFolder() + component + "\\");
  // Unwritten, the next start falls back to the same folder.
  (void)WritePrivateProfileStringA("Path", "UserPath", gUserDir, kUserPathFile);
}
