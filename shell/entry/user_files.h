// The configuration files the shell reads and their paths.
#pragma once

#include "marketdata/cache/user_file.h"

constexpr char kProgramSettingIni[] = "..\\CFG\\SETTING.INI";
constexpr char kNewsTypeIni[] = "..\\CFG\\NewsType.ini";
constexpr char kTradingIni[] = "..\\CFG\\TRADING.INI";
constexpr char kDefUiIni[] = "defui.ini";          // in the user directory
