// The per-user settings files every layer reads, and a per-user file's path.
#pragma once

#include "marketdata/cache/data_paths.h"

constexpr char kUserSettingIni[] = "SETTING.INI";  // in the user directory
constexpr char kUserServerIni[] = "SERVER.INI";    // in the user directory

// A per-user file's path: the user directory followed by the name.
struct UserFile {
  char path[kUserDirSize + 16];
  explicit UserFile(const char* name) { UserFilePath(name, path, sizeof path); }
};
