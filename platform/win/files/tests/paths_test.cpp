#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/process/temp_dir.h"
#include "platform/win/files/paths.h"
#include "platform/win/winapi.h"

namespace {

namespace fs = std::filesystem;

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Waits until the last change of each folder is older than the window in which
// HostPath does not trust a folder's stamp (two seconds where stamps are whole
// seconds), so that the next look-ups are answered from what it remembers.
void WaitUntilSettled(const std::vector<std::string>& folders) {
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (const std::string& folder : folders) {
    struct stat info;
    if (stat(folder.c_str(), &info) != 0) continue;
    const bool wholeSeconds = info.st_mtim.tv_nsec == 0 && info.st_ctim.tv_nsec == 0;
    const auto settled = std::chrono::system_clock::from_time_t(std::max(info.st_mtim.tv_sec, info.st_ctim.tv_sec)) +
                         std::chrono::nanoseconds(std::max(info.st_mtim.tv_nsec, info.st_ctim.tv_nsec)) +
                         (wholeSeconds ? std::chrono::milliseconds(2200) : std::chrono::milliseconds(100));
    while (std::chrono::system_clock::now() < settled && std::chrono::steady_clock::now() < bound) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

// An installation tree in a fresh folder, with "bin" as the current folder and
// the per-user data folder inside the tree.
class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* saved = std::getenv("XDG_DATA_HOME");
    if (saved) savedDataHome_ = saved;
    hadDataHome_ = saved != nullptr;
    setenv("XDG_DATA_HOME", (temp_.path() + "/share").c_str(), 1);
    for (const char* file : {"cfg/setting.ini", "bin/skin/default/skin.ini", "Data/SHFE/day/cu0901.day",
                             "bin/Both", "bin/both"}) {
      Touch(file);
    }
    Touch(Utf8(u8"数据/行情.dat"));
    fs::current_path(temp_.path() + "/bin");
  }
  void TearDown() override {
    if (hadDataHome_) {
      setenv("XDG_DATA_HOME", savedDataHome_.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
  }
  void Touch(const std::string& relative) {
    fs::path path = fs::path(temp_.path()) / fs::path(relative);
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
  }

  platform::ScopedTempDir temp_;
  std::string savedDataHome_;
  bool hadDataHome_ = false;
};

struct PathCase {
  const char* program;
  std::string host;
};

TEST_F(PathsTest, MapsProgramPathsOntoWhatExists) {
  const PathCase cases[] = {
      {"..\\cfg\\setting.ini", "../cfg/setting.ini"},
      {"..\\CFG\\SETTING.INI", "../cfg/setting.ini"},
      {"..\\Cfg/Setting.Ini", "../cfg/setting.ini"},
      {".\\skin\\default\\skin.ini", "./skin/default/skin.ini"},
      {".\\SKIN\\Default\\Skin.INI", "skin/default/skin.ini"},
      {"..\\DATA\\shfe\\DAY\\CU0901.DAY", "../Data/SHFE/day/cu0901.day"},
      {"..\\数据\\行情.DAT", Utf8(u8"../数据/行情.dat")},
      {"BOTH", "Both"},
      {"both", "both"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::HostPath(c.program), c.host) << c.program;
}

TEST_F(PathsTest, NewComponentsKeepTheirCase) {
  const PathCase cases[] = {
      {"..\\CFG\\NEW.INI", "../cfg/NEW.INI"},
      {"..\\CFG\\NewDir\\Sub\\x.txt", "../cfg/NewDir/Sub/x.txt"},
      {"..\\CFG\\NewDir\\", "../cfg/NewDir/"},
      {"新建\\Cfg", Utf8(u8"新建/Cfg")},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::HostPath(c.program), c.host) << c.program;
}

TEST_F(PathsTest, DotsResolveByText) {
  const PathCase cases[] = {
      {"..\\CFG\\missing\\..\\SETTING.INI", "../cfg/setting.ini"},
      {"a\\..\\..\\CFG\\.\\SETTING.INI", "../cfg/setting.ini"},
      {".\\", "./"},
      {"..\\..\\x", "../../x"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::HostPath(c.program), c.host) << c.program;
}

// A name found once in another case is remembered; the memory must not outlive
// a rename or a deletion.
TEST_F(PathsTest, FollowsRenamesOfFilesFoundBefore) {
  EXPECT_EQ(platform::HostPath("..\\CFG\\SETTING.INI"), "../cfg/setting.ini");
  fs::rename("../cfg/setting.ini", "../cfg/Setting.ini");
  EXPECT_EQ(platform::HostPath("..\\CFG\\SETTING.INI"), "../cfg/Setting.ini");
  fs::remove("../cfg/Setting.ini");
  EXPECT_EQ(platform::HostPath("..\\CFG\\SETTING.INI"), "../cfg/SETTING.INI");
}

// A path that does not exist as written is remembered; every change to the
// folder of its last look-up, by another program or this one, must show at once.
TEST_F(PathsTest, RemembersALookUpOnlyWhileItsFolderIsUnchanged) {
  using platform::HostPathPresence;
  struct Case {
    const char* program;
    std::string before;
    HostPathPresence presenceBefore;
    std::function<void()> change;
    std::string after;
    HostPathPresence presenceAfter;
  };
  const Case cases[] = {
      // Missing, then made by another program in another case, or by this one.
      {"..\\CFG\\NEW.INI", "../cfg/NEW.INI", HostPathPresence::kMissing, [this] { Touch("cfg/New.ini"); },
       "../cfg/New.ini", HostPathPresence::kExists},
      {"..\\cfg\\made.ini", "../cfg/made.ini", HostPathPresence::kMissing,
       [] { EXPECT_TRUE(WritePrivateProfileStringA("s", "k", "v", "..\\CFG\\MADE.INI")); }, "../cfg/MADE.INI",
       HostPathPresence::kExists},
      {"..\\cfg\\Sub\\x.ini", "../cfg/Sub/x.ini", HostPathPresence::kFolderMissing,
       [this] { Touch("cfg/sub/X.INI"); }, "../cfg/sub/X.INI", HostPathPresence::kExists},
      // Found in another case, then its folder renamed, the file renamed or
      // deleted, or one in the exact case made beside it.
      {"..\\DATA\\SHFE\\DAY\\CU0901.DAY", "../Data/SHFE/day/cu0901.day", HostPathPresence::kExists,
       [] { fs::rename("../Data/SHFE", "../Data/shfe"); }, "../Data/shfe/day/cu0901.day", HostPathPresence::kExists},
      {"..\\CFG\\SETTING.INI", "../cfg/setting.ini", HostPathPresence::kExists,
       [] { fs::rename("../cfg/setting.ini", "../cfg/Setting.ini"); }, "../cfg/Setting.ini",
       HostPathPresence::kExists},
      {"..\\CFG\\SETTING.INI", "../cfg/Setting.ini", HostPathPresence::kExists,
       [] { fs::remove("../cfg/Setting.ini"); }, "../cfg/SETTING.INI", HostPathPresence::kMissing},
      {"BOTH", "Both", HostPathPresence::kExists, [this] { Touch("bin/BOTH"); }, "BOTH", HostPathPresence::kExists},
  };
  for (const Case& c : cases) {
    WaitUntilSettled({".", "..", "../cfg", "../Data", "../Data/SHFE/day"});
    HostPathPresence presence = HostPathPresence::kUnknown;
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(platform::HostPath(c.program, &presence), c.before) << c.program;
      EXPECT_EQ(presence, c.presenceBefore) << c.program;
    }
    c.change();
    EXPECT_EQ(platform::HostPath(c.program, &presence), c.after) << c.program;
    EXPECT_EQ(presence, c.presenceAfter) << c.program;
  }
}

// The profile functions read what the look-ups remember: a missing file gives
// the defaults and the error of a missing file or folder until it is made.
TEST_F(PathsTest, SettingsReadsFollowRememberedLookUps) {
  std::ofstream("../cfg/setting.ini") << "[s]\r\nk=one\r\n";
  WaitUntilSettled({"..", "../cfg"});
  char value[16];
  for (int i = 0; i < 2; ++i) {
    GetPrivateProfileStringA("s", "k", "-", value, sizeof value, "..\\CFG\\SETTING.INI");
    EXPECT_STREQ(value, "one");
    GetPrivateProfileStringA("s", "k", "-", value, sizeof value, "..\\CFG\\LATER.INI");
    EXPECT_STREQ(value, "-");
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetPrivateProfileIntA("s", "k", 7, "..\\cfg\\later.ini"), 7u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetPrivateProfileIntA("s", "k", 7, "..\\cfg\\none\\later.ini"), 7u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  }
  std::ofstream("../cfg/Later.ini") << "[s]\r\nk=two\r\n";
  GetPrivateProfileStringA("s", "k", "-", value, sizeof value, "..\\CFG\\LATER.INI");
  EXPECT_STREQ(value, "two");
  // A change inside a file leaves its folder as it was.
  std::ofstream("../cfg/setting.ini") << "[s]\r\nk=three\r\n";
  GetPrivateProfileStringA("s", "k", "-", value, sizeof value, "..\\CFG\\SETTING.INI");
  EXPECT_STREQ(value, "three");
}

TEST_F(PathsTest, AbsolutePathsAndDriveLetters) {
  std::string tree = temp_.path();
  std::string driveC = tree + "/share/kestrix/drive_c";
  const PathCase cases[] = {
      {"c:\\123.txt", driveC + "/123.txt"},
      {"C:\\Quotes\\", driveC + "/Quotes/"},
      {"D:\\x.dat", tree + "/share/kestrix/drive_d/x.dat"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::HostPath(c.program), c.host) << c.program;
  EXPECT_TRUE(fs::is_directory(driveC));
  EXPECT_EQ(platform::HostPath((tree + "/CFG/SETTING.INI").c_str()), tree + "/cfg/setting.ini");
  std::string backslashed = tree + "\\DATA\\SHFE";
  EXPECT_EQ(platform::HostPath(backslashed.c_str()), tree + "/Data/SHFE");
  EXPECT_EQ(platform::HostPath(""), "");
  EXPECT_EQ(platform::HostPath(nullptr), "");
}

}  // namespace
