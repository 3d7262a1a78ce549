// Every kind of file the program keeps for the user, damaged in each way a
// disk or another program damages it, read as the start reads it and written
// as the program next writes it: nothing crashes, the user's bytes are still
// on disk (in place or set aside) and a file set aside is told in the box.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "marketdata/bars/cycle_order.h"
#include "marketdata/blocks/block_group.h"
#include "marketdata/cache/tests/installation_tree.h"
#include "marketdata/hotkey_table.h"
#include "marketdata/util_data.h"
#include "platform/testing/process/refused_files.h"
#include "shell/entry/user_files.h"
#include "shell/frame/window/files_set_aside.h"
#include "shell/page/file_format.h"
#include "shell/page/file_names.h"
#include "shell/page/index.h"
#include "views/quotelist/column_schemes.h"

namespace {

constexpr char kUserFolder[] = "..\\cfg\\user\\";
constexpr char kMinePage[] = "..\\cfg\\user\\mine.ppg";
// A section of the user's own that no reader knows: it must outlive every save.
constexpr char kOwnLines[] = "[Mine]\r\nKeep=1\r\n";

enum class Damage { kEmpty, kTruncated, kRandomBytes, kAbsurdField, kReadOnly, kFolder };

// What the user keeps after a damaged file was read and written.
enum class Outcome {
  kSetAside,  // "<file>.unread" holds what was there, and the box names the file
  kKept,      // the file read in place: the user's own lines (and `kept`) are still in it
  kRefused,   // the write failed and the file is as it was
};

struct Kind {
  const char* name;     // in the user folder
  bool settingsFile;    // INI: read line by line, so empty and cut files are read as far as they go
  std::string valid;    // as the program writes it, with the user's own lines
  std::string absurd;   // the same with one value no writer makes
  bool absurdSetAside;  // else the absurd value alone is dropped and `kept` stays
  std::string kept;
  std::function<void()> read;
  std::function<bool()> write;
  std::string own = kOwnLines;  // the user's, at the start of `valid`: a file read in place keeps it
};

std::string PageFixture() {
  const auto path = std::filesystem::absolute(__FILE__).parent_path().parent_path().parent_path() / "shell" /
                    "page" / "tests" / "fixtures" / "ztpage11.ppg";
  return kxtest::ReadBytes(path.string());
}

std::string LastPageRecord(const std::string& path) {
  std::string record(kLastPageSize, '\0');
  record.replace(0, path.size(), path);
  return record;
}

std::string PageIndex(DWORD version, const std::vector<std::string>& paths) {
  std::string bytes(reinterpret_cast<const char*>(&version), sizeof version);
  for (const std::string& path : paths) {
    std::string row(kPagePathSize, '\0');
    bytes += row.replace(0, path.size(), path);
  }
  return bytes;
}

std::string RandomBytes(size_t size) {
  std::mt19937 random(109);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  bytes[size / 2] = '\0';  // no text file holds one
  return bytes;
}

class UnreadUserFilesTest : public kxtest::InstallationTree {
 protected:
  void TearDown() override {
    ResetColumnTables();
    gPageCount = 0;
    (void)TakeUntoldSetAsides();
    InstallationTree::TearDown();
  }

  // The user folder emptied, then the page every index and last page names.
  static void FreshUserFolder(const std::string& page) {
    std::filesystem::remove_all("../cfg/user");
    ASSERT_TRUE(CreateDirectoryA(kUserFolder, nullptr));
    kxtest::WriteBytes(kMinePage, page.data(), page.size());
  }

  static bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
};

TEST_F(UnreadUserFilesTest, ADamagedFileIsReadOrSetAsideAndToldNeverWrittenOver) {
  ASSERT_TRUE(WritePrivateProfileStringA("Path", "UserPath", kUserFolder, "..\\CFG\\UserPath.INI"));
  const std::string page = PageFixture();
  ASSERT_GT(page.size(), static_cast<size_t>(kPageHeaderSize));
  std::string absurdPage = page;
  const DWORD hugeBody = 0x7FFFFFFF;
  std::memcpy(absurdPage.data() + kPageBodyLengthAt, &hugeBody, sizeof hugeBody);
  const std::string schemes = "[TableDef1]\r\nCount=3\r\nFixedCol=0\r\nId=0,9,1\r\nColWidth=8,8,8\r\n";
  const std::string order = "[Parameter]\r\nCycleOrder=1D,1W,";
  const std::string rest = "0T,11,13,15,115,130,160,1120,1240,0Y,1M,1S,0X\r\n";
  const std::string colours = "[COLOR0]\r\nColor32=255\r\n";
  const std::vector<Kind> kinds = {
      {"SETTING.INI (the start's)", true, kOwnLines + colours + "[Parameter]\r\nThemeVer=1\r\n",
       kOwnLines + colours + "[Parameter]\r\nThemeVer=x\r\n", false, "Color32=255", [] { StartUserSettings(); },
       [] {
         return WritePrivateProfileStringA("Parameter", "TickFirst", "1", UserFile(kUserSettingIni).path) != FALSE;
       }},
      {"SETTING.INI (column schemes)", true, kOwnLines + schemes,
       kOwnLines + std::string("[TableDef1]\r\nCount=-2147483648\r\nFixedCol=0\r\nId=0,9,1\r\nColWidth=8,8,8\r\n"),
       false, "Id=0,9,1",
       [] {
         ResetColumnTables();
         LoadColumnTables(nullptr);
       },
       [] { return SaveColumnTables(); }},
      {"SETTING.INI (cycle order)", true, kOwnLines + order + rest, kOwnLines + order + "9999999999," + rest, false,
       "CycleOrder=1D,1W,", [] { LoadCycleOrder(); }, [] { return SaveCycleOrder(); }},
      {"HotKey.ini", true, std::string(kOwnLines) + "[HotKey]\r\nh1=9+ENTER\r\nh2=8+ENTER\r\n",
       std::string(kOwnLines) + "[HotKey]\r\nh1=9+ENTER\r\nh2=\xFF\xFF+++\r\n", false, "h1=9+ENTER",
       [] { LoadHotKeys(); }, [] { return SaveHotKeys(); }},
      {"blocks.ini", true, "[FileInfo]\r\nVersion=1\r\n\r\n[Mine]\r\n1=SHFE cu0\r\n2=DCE m0\r\n",
       "[FileInfo]\r\nVersion=one\r\n\r\n[Mine]\r\n1=SHFE cu0\r\n2=DCE m0\r\n", true, "",
       [] {}, [] { return TBlockGroup().SaveUserBlocks(); }, "[Mine]\r\n"},
      {kPageIndexFile, false, PageIndex(kPageIndexVersion, {kMinePage}), PageIndex(7, {kMinePage}), true, "",
       [] { LoadPageIndex(); }, [] { return SavePageIndex(); }},
      {kLastPageDat, false, LastPageRecord(kMinePage), LastPageRecord("..\\cfg\\user\\\x01mine.ppg"), true, "",
       [] { LoadPageIndex(); }, [] { return WriteLastPage(kMinePage); }},
      {"ztpage0.ppg", false, page, absurdPage, true, "", [] { LoadPageIndex(); }, [] { return SavePageIndex(); }},
  };
  const Damage damages[] = {Damage::kEmpty,       Damage::kTruncated, Damage::kRandomBytes,
                            Damage::kAbsurdField, Damage::kReadOnly,  Damage::kFolder};
  const char* damageNames[] = {"empty", "truncated", "random bytes", "one absurd field", "read-only", "a folder"};
  for (const Kind& kind : kinds) {
    for (const Damage damage : damages) {
      SCOPED_TRACE(std::string(kind.name) + ", " + damageNames[static_cast<int>(damage)]);
      ASSERT_NO_FATAL_FAILURE(FreshUserFolder(page));
      const std::string name(kind.name, std::strcspn(kind.name, " "));
      const std::string path = kUserFolder + name;
      std::string before;
      Outcome expected = Outcome::kSetAside;
      switch (damage) {
        case Damage::kEmpty: expected = kind.settingsFile ? Outcome::kKept : Outcome::kSetAside; break;
        case Damage::kTruncated:
          before = kind.valid.substr(0, kind.valid.size() * 2 / 3);
          expected = kind.settingsFile ? Outcome::kKept : Outcome::kSetAside;
          break;
        case Damage::kRandomBytes: before = RandomBytes(kind.valid.size()); break;
        case Damage::kAbsurdField:
          before = kind.absurd;
          expected = kind.absurdSetAside ? Outcome::kSetAside : Outcome::kKept;
          break;
        case Damage::kReadOnly:
          before = kind.valid;
          expected = Outcome::kRefused;
          break;
        case Damage::kFolder: break;
      }
      if (damage == Damage::kFolder) {
        ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr));
        kxtest::WriteBytes(path + "\\x", "x", 1);
      } else {
        kxtest::WriteBytes(path, before.data(), before.size());
      }
      boxes.clear();
      bool written = false;
      {
        kind.read();
        std::optional<platform::testing::RefusedFiles> readOnly;
        if (damage == Damage::kReadOnly) readOnly.emplace(std::vector<std::string>{kUserFolder});
        written = kind.write();
      }
      TellFilesSetAside(nullptr);
      switch (expected) {
        case Outcome::kSetAside:
          if (damage == Damage::kFolder) {
            EXPECT_TRUE(IsFolder(path + ".unread"));
          } else {
            EXPECT_EQ(kxtest::ReadBytes(path + ".unread"), before);
          }
          ASSERT_FALSE(boxes.empty());
          // Named as the desktop writes paths, where the user will look for it.
          EXPECT_NE(boxes.back().text.find(kxtest::HostFormOf(path) + " 改名为 " + kxtest::HostFormOf(path) + ".unread"), std::string::npos)
              << boxes.back().text;
          EXPECT_EQ(kxtest::HostFormOf(path).front(), '/');
          EXPECT_TRUE(written) << "the file set aside leaves its place to the program's";
          break;
        case Outcome::kKept: {
          EXPECT_FALSE(IsFolder(path + ".unread") || kxtest::ReadBytes(path + ".unread") != "<missing>");
          const std::string after = kxtest::ReadBytes(path);
          if (!before.empty()) EXPECT_NE(after.find(kind.own), std::string::npos) << after;
          if (damage == Damage::kAbsurdField) EXPECT_NE(after.find(kind.kept), std::string::npos) << after;
          // A reader that keeps the file and refuses to save over what it
          // could not take in says so, naming it.
          for (const auto& box : boxes) EXPECT_NE(box.text.find(path), std::string::npos) << box.text;
          break;
        }
        case Outcome::kRefused:  // a write that changes nothing in the file may succeed
          EXPECT_EQ(kxtest::ReadBytes(path), before);
          break;
      }
    }
  }
}

}  // namespace
