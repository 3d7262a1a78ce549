// TUtilData: the settings object built at module start-up, before the
// program's entry. It enters the program folder, chooses the user directory,
// seeds the user's files and loads the theme, period order, history cap and
// hot keys into their globals. It holds no data of its own.
#pragma once

class TUtilData {
 public:
  // EnterProgramFolder, then StartUserSettings.
  TUtilData();
  // Frees the bar scratch buffer.
  ~TUtilData();
  TUtilData(const TUtilData&) = delete;
  TUtilData& operator=(const TUtilData&) = delete;
};

// Module start-up: zeroes the time-zone table, then constructs the one TUtilData.
void UtilDataModuleInit();
// Module exit: destroys it.
void UtilDataModuleExit();

// Makes the program file's folder the current directory; when the program
// path cannot be had the current directory stays.
void EnterProgramFolder();
// The start-up from the program folder on: chooses gUserDir, creates
// %sstoporder, copies ..\CFG\SETTING.INI to %sSETTING.INI when the user has
// none, writes the theme defaults once ([Parameter] ThemeVer), creates
// %sblocks.ini when missing, refreshes gClock and loads the settings.
void StartUserSettings();
// [Parameter] LastTheme into gCurrentTheme, then the history cap, the
// theme's colours and fonts, the period order and the hot keys.
void LoadSettings();
