/*
 * Keeps one folder per kind of file in a map that lives as long as the process.
 * RememberSaveFolderA fills it from the path of a saved file, and GetSaveFolderA reads it, falling
 * back to the user's folder when the entry is absent or stale.
 */
#include "platform/win/shell/save_folders.h"

#include <cstring>
#include <map>
#include <string>

#include "platform/win/files/files.h"
#include "platform/win/files/program_location.h"
#include "platform/win/files/user_dirs.h"

namespace {

// Per kind, the folder of the last file saved, in program form; for this run only.
std::map<SaveFolderKind, std::string>& LastSaveFolders() {
  static std::map<SaveFolderKind, std::string> folders;
  return folders;
}

bool IsFolderPath(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string UsersFolder(SaveFolderKind kind) {
  return kind == kSavePictures ? platform::UserDirectory("PICTURES", "Pictures")
                               : platform::UserDirectory("DOCUMENTS", "Documents");
}

}  // namespace

BOOL GetSaveFolderA(SaveFolderKind kind, LPSTR path) {
  if (!path) return FALSE;
  auto& folders = LastSaveFolders();
  std::string folder;
  if (auto last = folders.find(kind); last != folders.end()) {
    // A folder removed since is not offered.
    if (IsFolderPath(last->second)) {
      folder = last->second;
    } else {
      folders.erase(last);
    }
  }
  if (folder.empty()) folder = platform::ProgramFormOf(UsersFolder(kind));
  // The copy below takes the NUL along, so the longest folder that fits has MAX_PATH - 1 bytes.
  if (folder.size() >= MAX_PATH) return FALSE;
  std::memcpy(path, folder.c_str(), folder.size() + 1);
  return TRUE;
}

void RememberSaveFolderA(SaveFolderKind kind, LPCSTR savedFile) {
  if (!savedFile) return;
  char full[MAX_PATH];
  LPSTR name = nullptr;
  const DWORD length = GetFullPathNameA(savedFile, sizeof full, full, &name);
  // A length of the buffer's size or more means the path did not fit. The earlier folder is kept
  // in all these cases.
  if (length == 0 || length >= sizeof full || !name || name == full) return;
  // Drops the separator before the name: "\docs\a.txt" gives "\docs". For "\a.txt" nothing is
  // left, so the root is stored as "\".
  const size_t folderLength = static_cast<size_t>(name - full - 1);
  LastSaveFolders()[kind] = folderLength > 0 ? std::string(full, folderLength) : std::string("\\");
}

namespace platform {

void ForgetSaveFolders() { LastSaveFolders().clear(); }

}  // namespace platform
