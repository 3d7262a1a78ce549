// The configuration files the shell reads and their paths.
#pragma once

#include "marketdata/cache/data_paths.h"

constexpr char kProgramSettingIni[] = "..\\CFG\\SETTING.INI";
constexpr char kNewsTypeIni[] = "..\\CFG\\NewsType.ini";
constexpr char kTradingIni[] = "..\\CFG\\TRADING.INI";
constexpr char kUserSettingIni[] = "SETTING.INI";  // in the user directory
constexpr char kDefUiIni[] = "defui.ini";          // in the user directory
constexpr char kUserServerIni[] = "SERVER.INI";    // in the user directory

// A per-user file's path: the user directory followed by the name.
struct UserFile {
  char path[kUserDirSize + 16];
  explicit UserFile(const char* name) { UserFilePath(name, path, sizeof path); }
};
