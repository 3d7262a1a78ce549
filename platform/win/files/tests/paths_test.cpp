#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/testing/temp_dir.h"
#include "platform/win/files/paths.h"

namespace {

namespace fs = std::filesystem;

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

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
