#include "marketdata/util_data.h"

#include <cstring>

#include "foundation/files/create_directories.h"
#include "foundation/files/file_io.h"
#include "foundation/files/private_file.h"
#include "foundation/files/set_aside.h"
#include "marketdata/bars/cycle_order.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/cache/gbk_path.h"
#include "marketdata/cache/replace_file.h"
#include "marketdata/hotkey_table.h"
#include "marketdata/bars/max_data_records.h"
#include "marketdata/not_saved_notice.h"
#include "marketdata/program_clock.h"
#include "marketdata/theme.h"
#include "marketdata/instruments/time_zones.h"
#include "marketdata/cache/user_directory.h"

namespace {

constexpr int kProgramPathSize = 1024;
constexpr char kProgramSettings[] = "..\\CFG\\SETTING.INI";
// The user's block file before any block is added.
constexpr char kEmptyBlockFile[] = "[FileInfo]\r\nVersion=1\r\n\r\n[我的板块]\r\n";
constexpr int kEmptyBlockFileSize = 37;
static_assert(sizeof kEmptyBlockFile - 1 == kEmptyBlockFileSize);

TUtilData* gUtilData = nullptr;

bool FileExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// Unwritten, the blocks start empty all the same and their first save tells the user.
void CreateEmptyBlockFile(const char* path) { (void)ReplaceFileContents(path, kEmptyBlockFile, kEmptyBlockFileSize); }

}  // namespace

TUtilData::TUtilData() {
  EnterProgramFolder();
  StartUserSettings();
}

TUtilData::~TUtilData() { FreeBarScratchBuffer(); }

void UtilDataModuleInit() {
  memset(&gTimeZones, 0, sizeof gTimeZones);
  gUtilData = new TUtilData();
}

void UtilDataModuleExit() {
  delete gUtilData;
  gUtilData = nullptr;
}

void EnterProgramFolder() {
  char path[kProgramPathSize];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  if (length == 0 || length >= sizeof path) return;
  const int separator = LastPathSeparator(path);
  if (separator < 0) return;
  path[separator] = '\0';
  SetCurrentDirectoryA(path);
}

void StartUserSettings() {
  ChooseUserDirectory();

  char path[MAX_PATH];
  (void)CreateDirectories(UserFilePath("stoporder", path, sizeof path));  // the order files report their own writes

  // What is no settings file is set aside before a key is read from it or
  // written into it; the frame tells the user once the login is over.
  SetAsideUnlessText(UserFilePath("SERVER.INI", path, sizeof path));
  // An earlier version left the saved password readable by others.
  if (FileExists(path)) (void)MakeFilePrivate(path);  // a file system without modes keeps its own rule
  char settings[MAX_PATH];
  UserFilePath("SETTING.INI", settings, sizeof settings);
  SetAsideUnlessText(settings);
  // Uncopied, the settings read as their defaults and the first save tells the user.
  if (!FileExists(settings)) (void)ReplaceFileWithCopyOf(kProgramSettings, settings);
  // Only a file that never had the defaults takes them: a version that reads
  // as no number (a damaged line) is no reason to write them over the
  // user's colours again.
  char themeVersion[8];
  GetPrivateProfileStringA("Parameter", "ThemeVer", "0", themeVersion, sizeof themeVersion, settings);
  if (std::strcmp(themeVersion, "0") == 0) {
    // The defaults are written again at the next start when the version could not be.
    TellOnceIfNotSaved(WriteThemeDefaults() && WritePrivateProfileStringA("Parameter", "ThemeVer", "1", settings),
                       "设置文件无法写入，颜色和字体没有保存。  ");
  }

  UserFilePath("blocks.ini", path, sizeof path);
  if (!FileExists(path)) CreateEmptyBlockFile(path);

  RefreshClock();
  LoadSettings();
}

void LoadSettings() {
  char settings[MAX_PATH];
  gCurrentTheme = static_cast<int>(
      GetPrivateProfileIntA("Parameter", "LastTheme", 0, UserFilePath("SETTING.INI", settings, sizeof settings)));
  LoadMaxDataRecords();
  LoadThemeColors(gCurrentTheme);
  LoadThemeFonts(gCurrentTheme);
  LoadCycleOrder();
  LoadHotKeys();
}
