#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/testing/process/scoped_environment.h"
#include "platform/testing/process/temp_dir.h"
#include "platform/win/files/files.h"
#include "platform/win/files/user_dirs.h"
#include "platform/win/shell/save_folders.h"
#include "platform/win/process/handles.h"

namespace {

// A fresh current folder, with the variables that name the user's folders
// pointed inside it.
class FoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    environment_.Set("XDG_DATA_HOME", temp_.path() + "/share");
    environment_.Set("HOME", temp_.path());
    environment_.Set("TMPDIR", temp_.path());
    environment_.Unset("XDG_CONFIG_HOME");
    platform::ForgetSaveFolders();
    char buffer[MAX_PATH];
    ASSERT_LT(GetCurrentDirectoryA(sizeof buffer, buffer), sizeof buffer);
    here_ = buffer;
  }
  void TearDown() override { platform::ForgetSaveFolders(); }

  platform::ScopedTempDir temp_;
  platform::testing::ScopedEnvironment environment_;
  std::string here_;  // the current folder as the program sees it
};

TEST_F(FoldersTest, CurrentFolderReadsInProgramForm) {
  std::string expected = temp_.path();
  for (char& c : expected) c = c == '/' ? '\\' : c;
  EXPECT_EQ(here_, expected);
  (void)CreateDirectoryA("Sub", nullptr);  // may exist already
  EXPECT_TRUE(SetCurrentDirectoryA(".\\SUB"));
  char buffer[MAX_PATH];
  GetCurrentDirectoryA(sizeof buffer, buffer);
  EXPECT_EQ(std::string(buffer), here_ + "\\Sub");
  EXPECT_TRUE(SetCurrentDirectoryA(here_.c_str()));
  EXPECT_FALSE(SetCurrentDirectoryA("missing"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetCurrentDirectoryA(3, buffer), here_.size() + 1);
}

TEST_F(FoldersTest, FullPathsResolveByText) {
  std::string parent = here_.substr(0, here_.rfind('\\'));
  const struct {
    const char* name;
    std::string full;
    const char* filePart;  // null: none
  } cases[] = {
      {"x.txt", here_ + "\\x.txt", "x.txt"},
      {".\\a\\.\\b.ini", here_ + "\\a\\b.ini", "b.ini"},
      {"..\\CFG\\A.INI", parent + "\\CFG\\A.INI", "A.INI"},
      {"missing\\..\\y", here_ + "\\y", "y"},
      {"sub\\", here_ + "\\sub\\", nullptr},
      {"c:\\a\\..\\b", "c:\\b", "b"},
      {"C:\\", "C:\\", nullptr},
      {"c:\\..\\..", "c:\\", nullptr},
      {"\\tmp\\.\\x", "\\tmp\\x", "x"},
      // A character whose second byte is that of "\\" separates nothing.
      {"c:\\a\x95\x5c\\b", "c:\\a\x95\x5c\\b", "b"},
      {"c:\\a\\b\x95\x5c", "c:\\a\\b\x95\x5c", "b\x95\x5c"},
      {"c:\\a\x95\x5c\\..\\b", "c:\\b", "b"},
  };
  for (const auto& c : cases) {
    char buffer[1024];
    LPSTR filePart = reinterpret_cast<LPSTR>(1);
    DWORD length = GetFullPathNameA(c.name, sizeof buffer, buffer, &filePart);
    ASSERT_EQ(length, c.full.size()) << c.name;
    EXPECT_EQ(std::string(buffer), c.full) << c.name;
    EXPECT_EQ(filePart ? std::string(filePart) : "<none>", c.filePart ? c.filePart : "<none>") << c.name;
  }
  char small[4];
  EXPECT_EQ(GetFullPathNameA("c:\\abc", sizeof small, small, nullptr), 7u);
}

// A box that sends the user to a file names it as the desktop writes it.
TEST_F(FoldersTest, HostFormsNameFilesAsTheDesktopDoes) {
  (void)CreateDirectoryA("Cfg", nullptr);               // may exist already
  (void)CreateDirectoryA("\xd3\xc3\xbb\xa7", nullptr);  // 用户; may exist already
  const std::string host = temp_.path();
  const struct {
    const char* name;
    std::string shown;
  } cases[] = {
      {"CFG\\SETTING.INI", host + "/Cfg/SETTING.INI"},
      {".\\cfg\\.\\a\\..\\b.ini", host + "/Cfg/b.ini"},
      // A character whose second byte is that of "\\" stays whole.
      {"\xd3\xc3\xbb\xa7\\\x95\x5c.ini", host + "/\xd3\xc3\xbb\xa7/\x95\x5c.ini"},
  };
  for (const auto& c : cases) {
    char buffer[1024];
    const DWORD length = GetHostFormOfPathA(c.name, sizeof buffer, buffer);
    ASSERT_EQ(length, c.shown.size()) << c.name;
    EXPECT_EQ(std::string(buffer), c.shown) << c.name;
  }
  char small[4];
  EXPECT_EQ(GetHostFormOfPathA("cfg", sizeof small, small), host.size() + sizeof "/Cfg");
}

// At start the program cuts its own path at the last "\" and makes that folder current.
TEST_F(FoldersTest, ModuleFileNameLeadsToTheProgramFolder) {
  char path[1024];
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  ASSERT_GT(length, 0u);
  ASSERT_LT(length, sizeof path);
  EXPECT_EQ(GetFileAttributesA(path), FILE_ATTRIBUTE_NORMAL);
  char* lastSeparator = std::strrchr(path, '\\');
  ASSERT_NE(lastSeparator, nullptr);
  *lastSeparator = '\0';
  EXPECT_TRUE(SetCurrentDirectoryA(path));
  SetCurrentDirectoryA(here_.c_str());

  char small[5];
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), sizeof small);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::strlen(small), sizeof small - 1);
}

TEST_F(FoldersTest, TemporaryFolderTakesFileNames) {
  char temp[MAX_PATH];
  DWORD length = GetTempPathA(sizeof temp, temp);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(std::string(temp), here_ + "\\");
  std::string name = std::string(temp) + "sortdata.tmp";
  HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_EQ(GetFileAttributesA("SORTDATA.TMP"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetTempPathA(2, temp), length + 1);
}

TEST_F(FoldersTest, SpecialFolders) {
  char path[MAX_PATH];
  EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_APPDATA, FALSE));
  ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_APPDATA, TRUE));
  EXPECT_EQ(std::string(path), here_ + "\\share");
  EXPECT_EQ(GetFileAttributesA((std::string(path) + "\\").c_str()), FILE_ATTRIBUTE_DIRECTORY);
  environment_.Unset("XDG_DATA_HOME");
  ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_APPDATA, TRUE));
  EXPECT_EQ(std::string(path), here_ + "\\.local\\share");
  ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_PERSONAL, FALSE));
  EXPECT_EQ(std::string(path), here_);
}

TEST(UserDirs, EntriesReadAsTheDesktopWritesThem) {
  const std::string home = "/home/u";
  const struct {
    const char* text;
    const char* kind;
    std::string folder;
  } cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "PICTURES", "/home/u/Bilder"},
      {"# comment\nXDG_DOCUMENTS_DIR=\"$HOME/文档\"\nXDG_PICTURES_DIR=\"$HOME/P\"\n", "DOCUMENTS", "/home/u/文档"},
      {"  XDG_PICTURES_DIR = \"/srv/pics\"", "PICTURES", "/srv/pics"},
      {"XDG_PICTURES_DIR=\"$HOME\"\n", "PICTURES", "/home/u"},
      {"XDG_PICTURES_DIR=\"$HOME/a \\\"b\\\\c\"\n", "PICTURES", "/home/u/a \"b\\c"},
      {"XDG_PICTURES_DIR=\"$HOME/one\"\nXDG_PICTURES_DIR=\"$HOME/two\"\n", "PICTURES", "/home/u/two"},
      {"XDG_PICTURES_DIR=\"$HOME/crlf\"\r\n", "PICTURES", "/home/u/crlf"},
      // Neither under $HOME nor absolute, unquoted, unterminated, or another kind: none.
      {"XDG_PICTURES_DIR=\"Pictures\"\n", "PICTURES", ""},
      {"XDG_PICTURES_DIR=\"$HOMEPictures\"\n", "PICTURES", ""},
      {"XDG_PICTURES_DIR=$HOME/Pictures\n", "PICTURES", ""},
      {"XDG_PICTURES_DIR=\"$HOME/Pictures\n", "PICTURES", ""},
      {"XDG_PICTURES_DIRS=\"/x\"\nXDG_MUSIC_DIR=\"/m\"\n", "PICTURES", ""},
      {"", "PICTURES", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::UserDirsEntry(c.text, c.kind, home), c.folder) << c.text;
}

// Save dialogs start in the pictures and documents folders: the desktop's,
// while they are folders, else the usual ones in the home folder, else the
// home folder; then in the folder the last file of the kind went to.
TEST_F(FoldersTest, SaveFoldersAreTheUsersFoldersThenWhereTheLastFileWent) {
  auto start = [](SaveFolderKind kind) {
    char path[MAX_PATH] = "";
    EXPECT_TRUE(GetSaveFolderA(kind, path)) << kind;
    return std::string(path);
  };
  auto write = [](const std::string& hostPath, const std::string& text) {
    std::FILE* file = std::fopen(hostPath.c_str(), "wb");
    ASSERT_NE(file, nullptr) << hostPath;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  };
  EXPECT_EQ(start(kSavePictures), here_);
  EXPECT_EQ(start(kSaveDocuments), here_);
  (void)CreateDirectoryA("Pictures", nullptr);  // may exist already
  (void)CreateDirectoryA("Documents", nullptr);  // may exist already
  EXPECT_EQ(start(kSavePictures), here_ + "\\Pictures");
  EXPECT_EQ(start(kSaveDocuments), here_ + "\\Documents");
  // ~/.config/user-dirs.dirs names other folders; one of them is missing.
  (void)CreateDirectoryA(".config", nullptr);  // may exist already
  (void)CreateDirectoryA("Bilder", nullptr);  // may exist already
  write(temp_.path() + "/.config/user-dirs.dirs",
        "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  EXPECT_EQ(start(kSavePictures), here_ + "\\Bilder");
  EXPECT_EQ(start(kSaveDocuments), here_ + "\\Documents");
  // An absolute $XDG_CONFIG_HOME holds the file instead; a relative one is ignored.
  (void)CreateDirectoryA("conf", nullptr);  // may exist already
  (void)CreateDirectoryA("Shots", nullptr);  // may exist already
  write(temp_.path() + "/conf/user-dirs.dirs", "XDG_PICTURES_DIR=\"" + temp_.path() + "/Shots\"\n");
  environment_.Set("XDG_CONFIG_HOME", temp_.path() + "/conf");
  EXPECT_EQ(start(kSavePictures), here_ + "\\Shots");
  environment_.Set("XDG_CONFIG_HOME", "conf");
  EXPECT_EQ(start(kSavePictures), here_ + "\\Bilder");

  // The last folder used, for its kind only, while it is a folder.
  (void)CreateDirectoryA("elsewhere", nullptr);  // may exist already
  RememberSaveFolderA(kSavePictures, "elsewhere\\shot.png");
  EXPECT_EQ(start(kSavePictures), here_ + "\\elsewhere");
  EXPECT_EQ(start(kSaveDocuments), here_ + "\\Documents");
  EXPECT_TRUE(RemoveDirectoryA("elsewhere"));
  EXPECT_EQ(start(kSavePictures), here_ + "\\Bilder");
  RememberSaveFolderA(kSaveDocuments, (here_ + "\\out.pdf").c_str());
  EXPECT_EQ(start(kSaveDocuments), here_);
  platform::ForgetSaveFolders();
  EXPECT_EQ(start(kSaveDocuments), here_ + "\\Documents");
}

TEST_F(FoldersTest, DiskFreeSpace) {
  ULARGE_INTEGER available, total, free;
  ASSERT_TRUE(GetDiskFreeSpaceExA(nullptr, &available, &total, &free));
  EXPECT_GT(total.QuadPart, 0u);
  EXPECT_LE(available.QuadPart, free.QuadPart);
  EXPECT_LE(free.QuadPart, total.QuadPart);
  EXPECT_TRUE(GetDiskFreeSpaceExA(".\\", &available, nullptr, nullptr));
  EXPECT_FALSE(GetDiskFreeSpaceExA("missing\\", &available, nullptr, nullptr));
}

// The volume of a folder: the root for the root itself, else a leading part
// of the folder's full path ending in "\\" on the same file system.
TEST_F(FoldersTest, VolumePathIsTheMountPointHoldingThePath) {
  char volume[MAX_PATH];
  ASSERT_TRUE(GetVolumePathNameA("\\", volume, sizeof volume));
  EXPECT_STREQ(volume, "\\");
  char here[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryA(sizeof here, here), 0u);
  ASSERT_TRUE(GetVolumePathNameA(".", volume, sizeof volume));
  const std::string found = volume;
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found.back(), '\\');
  EXPECT_EQ((std::string(here) + "\\").compare(0, found.size(), found), 0) << found << " of " << here;
  ULARGE_INTEGER atVolume{}, atFolder{};
  ASSERT_TRUE(GetDiskFreeSpaceExA(volume, nullptr, &atVolume, nullptr));
  ASSERT_TRUE(GetDiskFreeSpaceExA(".", nullptr, &atFolder, nullptr));
  EXPECT_EQ(atVolume.QuadPart, atFolder.QuadPart) << "the same file system";
  EXPECT_FALSE(GetVolumePathNameA("missing\\", volume, sizeof volume));
  EXPECT_FALSE(GetVolumePathNameA(".", volume, 1)) << "no room";
}

}  // namespace
