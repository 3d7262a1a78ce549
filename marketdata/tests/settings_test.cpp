/*
 * Exercises the start-up settings code against INI files and folders on disk, then reads the
 * results back through the globals it fills and the files it leaves. Some tests run the whole of
 * StartUserSettings, which chooses and seeds the user folder before loading from it; others copy a
 * folder into gUserDir themselves and call a single loader. The folder name, the tables and the
 * scratch buffer are process-wide, so the fixture clears the name before a test and frees the
 * buffer after it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/containers/guarded_heap.h"
#include "marketdata/bars/cycle_order.h"
#include "marketdata/bars/max_data_records.h"
#include "marketdata/theme.h"
#include "marketdata/util_data.h"
#include "marketdata/cache/tests/installation_tree.h"
#include "platform/testing/process/host_access.h"
#include "platform/testing/process/sync_log.h"

namespace {

using kxtest::ReadBytes;
using kxtest::WriteBytes;

constexpr char kUserPathIni[] = "..\\CFG\\UserPath.INI";

class SettingsTest : public kxtest::InstallationTree {
 protected:
  void SetUp() override {
    // A fatal failure in the base set-up returns from here at once, so the marker is not written
    // without a tree to hold it.
    ASSERT_NO_FATAL_FAILURE(InstallationTree::SetUp());
    // gUserDir outlives a test, so a folder chosen by an earlier one must not still stand here.
    gUserDir[0] = '\0';
    // UserFilesAreSeededOnce looks for this marker in the user's file to tell a copy of the
    // program-wide settings from a file made afresh.
    EXPECT_TRUE(WritePrivateProfileStringA("Parameter", "Marker", "program-wide", "..\\cfg\\setting.ini"));
  }
  void TearDown() override {
    FreeBarScratchBuffer();
    InstallationTree::TearDown();
  }

  static std::string AppData() {
    char folder[MAX_PATH];
    return SHGetSpecialFolderPathA(nullptr, folder, CSIDL_APPDATA, TRUE) ? folder : "<none>";
  }
  static std::string UserPathSetting() {
    char value[MAX_PATH];
    GetPrivateProfileStringA("Path", "UserPath", "<none>", value, sizeof value, kUserPathIni);
    return value;
  }
  // The name is appended directly because gUserDir ends in a separator; call this only once a
  // folder has been chosen.
  static std::string UserFile(const char* name) { return std::string(gUserDir) + name; }
};

TEST_F(SettingsTest, UserDirectoryChoice) {
  WriteBytes("..\\blocked", "file", 4);  // a file where a folder should be: nothing can be created below it
  // Taken before the loop, while XDG_DATA_HOME still names the usable folder that the expected
  // paths are built from.
  const std::string appData = AppData();
  struct Case {
    const char* userPath;  // null: no UserPath.INI
    bool appDataAvailable;
    std::string expected;
    std::string writtenBack;  // what UserPath holds afterwards
  };
  // A usable UserPath is kept as written and only gUserDir gains a missing separator. A blocked
  // one keeps its last component, so "..\blocked\alice\\" still ends in "alice". In GBK the second
  // byte of 乗 is 0x5C, the code of a backslash, so a bytewise search for the last separator would
  // split that name.
  const Case cases[] = {
      {"..\\users\\alice", true, "..\\users\\alice\\", "..\\users\\alice"},
      {"..\\users\\bob\\", true, "..\\users\\bob\\", "..\\users\\bob\\"},
      {"..\\blocked\\alice", true, appData + "\\zeto\\alice\\", appData + "\\zeto\\alice\\"},
      {"..\\blocked\\alice\\\\", true, appData + "\\zeto\\alice\\", appData + "\\zeto\\alice\\"},
      {"..\\blocked\\用户乗", true, appData + "\\zeto\\用户乗\\", appData + "\\zeto\\用户乗\\"},
      {"..\\blocked\\alice", false, "..\\cfg\\user\\alice\\", "..\\cfg\\user\\alice\\"},
      {nullptr, true, appData + "\\zeto\\", "<none>"},
      {nullptr, false, "..\\cfg\\user\\", "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.userPath ? c.userPath : "(none)");
    (void)DeleteFileA(kUserPathIni);  // may be absent
    if (c.userPath) EXPECT_TRUE(WritePrivateProfileStringA("Path", "UserPath", c.userPath, kUserPathIni));
    if (!c.appDataAvailable) setenv("XDG_DATA_HOME", (root() + "/blocked/share").c_str(), 1);
    StartUserSettings();
    // Restored straight after the start, so that the next case finds the data folder usable again.
    if (!c.appDataAvailable) setenv("XDG_DATA_HOME", (root() + "/share").c_str(), 1);

    EXPECT_EQ(std::string(gUserDir), c.expected);
    // A replaced folder is written back to UserPath, but with no UserPath.INI the setting stays
    // absent.
    EXPECT_EQ(UserPathSetting(), c.writtenBack);
    EXPECT_EQ(GetFileAttributesA(gUserDir), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    // The file that probes whether the folder is writable must not be left behind.
    EXPECT_EQ(GetFileAttributesA(UserFile("AccesChk.tmp").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesA(UserFile("stoporder").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(platform::testing::HostPermissions(gUserDir), 0700) << "the saved password's folder";
  }
  (void)DeleteFileA(kUserPathIni);  // may be absent
  // A start without UserPath.INI must not create one.
  StartUserSettings();
  EXPECT_EQ(GetFileAttributesA(kUserPathIni), INVALID_FILE_ATTRIBUTES);
}

// A saved password left by an earlier version in a file others could read is
// theirs no more once the program starts.
TEST_F(SettingsTest, TheUsersServerFileIsPrivateFromTheStart) {
  StartUserSettings();
  const std::string server = UserFile("SERVER.INI");
  EXPECT_EQ(platform::testing::HostPermissions(server.c_str()), -1) << "no file is made where none was";
  ASSERT_TRUE(WritePrivateProfileStringA("Server", "Password", "pw", server.c_str()));
  // Guards the test itself: had the file been written private already, the final 0600 check would
  // prove nothing about the start.
  ASSERT_NE(platform::testing::HostPermissions(server.c_str()) & 0077, 0) << "written as an earlier version did";
  StartUserSettings();
  EXPECT_EQ(platform::testing::HostPermissions(server.c_str()), 0600);
  EXPECT_EQ(platform::testing::HostPermissions(gUserDir), 0700);
}

// A user folder too long for its files' paths is no home for them: the folder
// is chosen as one that refuses the test file, and a path that does not fit
// names no file rather than a shorter one that a save would write over.
TEST_F(SettingsTest, AUserFolderTooLongForItsFilesIsNotUsed) {
  // The prefix has 9 characters, so the folder has 254 and 255 with its separator; the 12 of
  // "AccesChk.tmp" bring the path to 267, past the 260 of MAX_PATH.
  const std::string deep = "..\\users\\" + std::string(245, 'd');  // writable, but "AccesChk.tmp" passes MAX_PATH
  EXPECT_TRUE(WritePrivateProfileStringA("Path", "UserPath", deep.c_str(), kUserPathIni));
  StartUserSettings();
  EXPECT_NE(std::string(gUserDir), deep + "\\");
  EXPECT_LT(strlen(gUserDir) + strlen("AccesChk.tmp"), static_cast<size_t>(MAX_PATH));
  EXPECT_EQ(UserPathSetting(), std::string(gUserDir));

  // Forces the refused folder in, to test UserFilePath apart from the choice. "SETTING.INI" would
  // need 266 characters and gives an empty path, while "a" needs 256 and still fits with its NUL.
  strcpy(gUserDir, (deep + "\\").c_str());
  char path[MAX_PATH];
  EXPECT_STREQ(UserFilePath("SETTING.INI", path, sizeof path), "");
  EXPECT_STREQ(UserFilePath("a", path, sizeof path), (deep + "\\a").c_str());
  (void)DeleteFileA(kUserPathIni);  // may be absent
}

TEST_F(SettingsTest, UserFilesAreSeededOnce) {
  SetClock(2026, 12, 12, 7, 45);
  EXPECT_TRUE(WritePrivateProfileStringA("Path", "UserPath", "..\\users\\carol", kUserPathIni));
  {
    // The log covers the first start only; its scope ends before the later writes of this test.
    platform::SyncLog log;
    StartUserSettings();
    // The seeds are installed whole: a crash cannot leave a torn one that the next start keeps.
    std::vector<std::string> seeded;
    // Folder syncs are left out, and ".new." picks the temporary names under which whole files are
    // prepared before they take their final name.
    for (const platform::SyncedPath& synced : log.Synced())
      if (!synced.folder && synced.path.find(".new.") != std::string::npos) seeded.push_back(synced.path);
    // Fatal on a mismatch, because the next lines index both entries. The order is that of
    // StartUserSettings: settings first, then blocks.
    ASSERT_EQ(seeded.size(), 2u);
    EXPECT_NE(seeded[0].find("/SETTING.INI.new."), std::string::npos) << seeded[0];
    EXPECT_NE(seeded[1].find("/blocks.ini.new."), std::string::npos) << seeded[1];
  }
  const std::string settings = UserFile("SETTING.INI");
  char value[64];
  GetPrivateProfileStringA("Parameter", "Marker", "", value, sizeof value, settings.c_str());
  EXPECT_STREQ(value, "program-wide");
  EXPECT_EQ(GetPrivateProfileIntA("Parameter", "ThemeVer", 0, settings.c_str()), 1u);
  // The default is written as [COLOR1] Color62 and read here in another case; INI section and key
  // names match regardless of case.
  EXPECT_EQ(GetPrivateProfileIntA("Color1", "COLOR62", 0, settings.c_str()), 16772829u);
  GetPrivateProfileStringA("Font3", "FONT11", "", value, sizeof value, settings.c_str());
  EXPECT_STREQ(value, "0,32,Tahoma");
  EXPECT_EQ(ReadBytes(UserFile("blocks.ini")), std::string("[FileInfo]\r\nVersion=1\r\n\r\n[我的板块]\r\n"));
  EXPECT_EQ(gClock, MakePackTime(2026, 12, 12, 7, 45));
  // Entry 31 is key COLOR32, since keys count from 1.
  EXPECT_EQ(gColorTable[31], 15198183u);
  EXPECT_STREQ(gFontTable[0].face, "黑体");
  EXPECT_EQ(gFontTable[0].height, 19);
  // Entry 1 is Font02, a key for which WriteThemeDefaults writes nothing.
  EXPECT_STREQ(gFontTable[1].face, "宋体");

  // The user's own changes survive the next start.
  EXPECT_TRUE(WritePrivateProfileStringA("Color0", "Color32", "255", settings.c_str()));
  WriteBytes(UserFile("blocks.ini"), "[FileInfo]\r\n", 12);
  StartUserSettings();
  EXPECT_EQ(gColorTable[31], 255u);
  EXPECT_EQ(ReadBytes(UserFile("blocks.ini")), "[FileInfo]\r\n");
}

TEST_F(SettingsTest, ThemeFontTexts) {
  strcpy(gUserDir, "..\\cfg\\user\\");
  struct Case {
    const char* text;  // null: key missing
    BYTE bold;
    LONG height;
    const char* face;
  };
  // Bit 0 alone makes a font bold, so flags 3 give 1 and 2 give 0. Faces stop at 14 bytes: eight
  // double-byte characters become seven, and 13 letters plus 中 would need 15, so 中 is dropped
  // whole. An empty face is accepted, but a missing number or comma brings the whole default font.
  const Case cases[] = {
      {"1,12,Times New Roman", 1, 12, "Times New Roma"},
      {"0,14,Courier New", 0, 14, "Courier New"},
      {"3,9,  Arial  ", 1, 9, "Arial"},
      {"2,10,", 0, 10, ""},
      {"0,16,微软雅黑体字体字", 0, 16, "微软雅黑体字体"},
      {"0,15,ABCDEFGHIJKLM中", 0, 15, "ABCDEFGHIJKLM"},
      {"bold,12,Arial", 0, 11, "宋体"},
      {"12", 0, 11, "宋体"},
      {nullptr, 0, 11, "宋体"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    char key[16];
    snprintf(key, sizeof key, "Font%02zu", i + 1);
    // A null text writes no key, which leaves the loader to its default.
    if (cases[i].text) EXPECT_TRUE(WritePrivateProfileStringA("Font5", key, cases[i].text, "..\\cfg\\user\\SETTING.INI"));
  }
  LoadThemeFonts(5);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].text ? cases[i].text : "(missing)");
    EXPECT_EQ(gFontTable[i].bold, cases[i].bold);
    EXPECT_EQ(gFontTable[i].height, cases[i].height);
    EXPECT_STREQ(gFontTable[i].face, cases[i].face);
  }
}

TEST(PriceColorTest, Table) {
  struct Case {
    DWORD value, reference;
    int index;
  };
  // Zero counts as level whatever the reference. 0x80000000 against 1 must come out as above,
  // which a signed comparison would turn into below.
  const Case cases[] = {{0, 1234, 19}, {1010, 1000, 20}, {990, 1000, 18}, {1000, 1000, 19}, {0x80000000u, 1, 20}};
  for (const Case& c : cases) EXPECT_EQ(PriceColorIndex(c.value, c.reference), c.index) << c.value;
}

TEST_F(SettingsTest, CycleOrderTexts) {
  strcpy(gUserDir, "..\\cfg\\user\\");
  const std::vector<BYTE> allButDayAndTrend = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14};
  struct Case {
    const char* text;
    std::vector<BYTE> leading;  // codes before the appended ones
    std::vector<BYTE> shown;    // flags of the leading codes
  };
  // The first character of an entry is its shown flag and the rest names the period, so "1120" is
  // a shown "120" and not "11" with a remainder. A repeated period counts once and an unknown one
  // is skipped.
  const Case cases[] = {
      {"1D,0T", {8, 0}, {1, 0}},
      {"1D,1D", {8}, {1}},
      {"0Q,1D", {8}, {1}},
      {"1120,115,11", {13, 5, 1}, {1, 1, 1}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_TRUE(WritePrivateProfileStringA("Parameter", "CycleOrder", c.text, "..\\cfg\\user\\SETTING.INI"));
    LoadCycleOrder();
    std::vector<BYTE> codes(gCycleCodes, gCycleCodes + kPeriodCodes);
    std::vector<BYTE> shown(gCycleShown, gCycleShown + kPeriodCodes);
    EXPECT_EQ(std::vector<BYTE>(codes.begin(), codes.begin() + static_cast<long>(c.leading.size())), c.leading);
    EXPECT_EQ(std::vector<BYTE>(shown.begin(), shown.begin() + static_cast<long>(c.shown.size())), c.shown);
    // kPeriodCodes entries that mark kPeriodCodes different flags form a permutation: no code is
    // lost or repeated.
    std::vector<bool> seen(kPeriodCodes);
    for (size_t i = 0; i < codes.size(); ++i) {
      seen[codes[i]] = true;
      if (i >= c.leading.size()) {
        EXPECT_EQ(shown[i], 0);
        // The first appended code has no appended neighbour to compare with, and with an empty
        // text it is entry 0, where i - 1 would leave the vector.
        if (i > c.leading.size()) {
          EXPECT_LT(codes[i - 1], codes[i]);
        }
      }
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), kPeriodCodes);
  }
  EXPECT_TRUE(WritePrivateProfileStringA("Parameter", "CycleOrder", "1D,0T", "..\\cfg\\user\\SETTING.INI"));
  LoadCycleOrder();
  EXPECT_EQ(std::vector<BYTE>(gCycleCodes + 2, gCycleCodes + kPeriodCodes), allButDayAndTrend);
}

// No CycleOrder key is written first, so the built-in order applies; a key with an empty text, as
// in CycleOrderTexts, instead hides every period.
TEST_F(SettingsTest, DefaultCycleOrderIsWrittenBackUnchanged) {
  strcpy(gUserDir, "..\\cfg\\user\\");
  LoadCycleOrder();
  EXPECT_TRUE(SaveCycleOrder());
  char text[128];
  GetPrivateProfileStringA("Parameter", "CycleOrder", "", text, sizeof text, "..\\cfg\\user\\SETTING.INI");
  EXPECT_STREQ(text, "0T,11,13,15,115,130,160,1120,1240,0Y,1D,1W,1M,1S,0X");
}

TEST_F(SettingsTest, HistoryCapAndItsScratchBuffer) {
  struct Case {
    const char* value;
    int records;
  };
  // A null value deletes the key. Zero and negative numbers fall back to 15000 just as a missing
  // key does.
  const Case cases[] = {{nullptr, 15000}, {"2000", 2000}, {"-5", 15000}, {"0", 15000}, {"40000", 40000}};
  for (const Case& c : cases) {
    EXPECT_TRUE(WritePrivateProfileStringA("Parameter", "MaxDataRecords", c.value, "..\\cfg\\setting.ini"));
    LoadMaxDataRecords();
    EXPECT_EQ(gMaxDataRecords, c.records) << (c.value ? c.value : "(missing)");
    void* buffer = GetBarScratchBuffer();
    ASSERT_NE(buffer, nullptr);
    // The buffer must follow the cap as it changes: 2000 records need at least 64100 bytes, and
    // the next case needs 480100.
    EXPECT_GE(MemSize(buffer), static_cast<SIZE_T>(c.records) * 32 + 100);
    EXPECT_EQ(GetBarScratchBuffer(), buffer);
  }
  // Freed first, because a buffer already held would be returned without the allocation that is
  // meant to fail.
  FreeBarScratchBuffer();
  SetHeapFailAfter(0);
  EXPECT_EQ(GetBarScratchBuffer(), nullptr);
  // Allocation works again from here, and the next call shows that the failure was not remembered.
  SetHeapFailAfter(-1);
  EXPECT_NE(GetBarScratchBuffer(), nullptr);
}

TEST_F(SettingsTest, ProgramFolderBecomesTheCurrentDirectory) {
  char program[MAX_PATH];
  // The expected folder is worked out here from the program's own path, cut before its last
  // separator.
  ASSERT_GT(GetModuleFileNameA(nullptr, program, sizeof program), 0u);
  *strrchr(program, '\\') = '\0';
  EnterProgramFolder();
  char current[MAX_PATH];
  GetCurrentDirectoryA(sizeof current, current);
  EXPECT_STREQ(current, program);
}

}  // namespace
