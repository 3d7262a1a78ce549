/*
 * Checks the INI file functions (GetPrivateProfile… and WritePrivateProfile…) against real files
 * in a temporary folder. Tests put exact bytes on disk with the standard library, call the profile
 * functions, then compare the returned text and count, the last error or the bytes left on disk.
 * Reading covers matching, trimming, truncation and defaults; writing covers edits, refusals,
 * links, threads and killed processes. Two tests change files without the profile functions
 * between reads, so a cached answer that outlives its file shows up as an old value.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/process/kill_runs.h"
#include "platform/testing/process/temp_dir.h"
#include "platform/win/winapi.h"

namespace {

namespace fs = std::filesystem;

// Rewrites an existing file in place, so its inode, and with it any hard link, stays the same.
// Tests that need a new inode write another name and rename it over the old one.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Returns the bytes as stored, line ends included, without going through the profile functions. A
// file that cannot be opened reads as an empty string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string ReadString(const char* section, const char* key, const char* fallback, const char* file,
                       DWORD size = 256) {
  // The 'X' filling keeps a buffer the call never touched from passing as an empty result. The
  // return statement reads up to the first NUL, so size must be at least 1 and the call must
  // terminate what it writes.
  std::vector<char> buffer(size, 'X');
  GetPrivateProfileStringA(section, key, fallback, buffer.data(), size, file);
  return buffer.data();
}

// A listing up to its closing NUL, each NUL shown as '|'.
std::string Listing(const char* buffer, DWORD size) {
  std::string shown;
  for (DWORD i = 0; i < size; ++i) {
    shown += buffer[i] ? buffer[i] : '|';
    // The end is a NUL that comes first or directly follows another: the bytes a, NUL, b, NUL, NUL
    // show as "a|b||", and an empty listing as "|". The loop stops at size, so a listing without
    // its closing NUL shows up as a mismatch instead of an overrun.
    if (!buffer[i] && (i == 0 || !buffer[i - 1])) break;
  }
  return shown;
}

// Two spellings of one file: kFile goes to the profile functions, kHostFile to the standard
// library. A change to one name needs the same change to the other.
constexpr char kFile[] = ".\\Setting.ini";
constexpr char kHostFile[] = "Setting.ini";

class ProfileTest : public ::testing::Test {
 protected:
  // Serves as the current folder, so relative names given to the profile functions and to the
  // standard library meet in the same place. Each test gets its own, which lets them reuse the
  // same file names.
  platform::ScopedTempDir dir_;
};

// LF line ends, blanks around "=", quotes, a duplicate key and section, keys
// before any section, a line without "=", GBK names and values.
constexpr char kReadFixture[] =
    "Orphan=ignored\n"
    "; comment\n"
    "[Main]\n"
    "  Name =  Kestrix  \n"
    "Quoted=\"  padded  \"\n"
    "Single='x'\n"
    "Half=\"open\n"
    "Dup=first\n"
    "dup=second\n"
    "Empty=\n"
    "NoEquals\n"
    "Number=  -42\n"
    "Plus=+5\n"
    "Hex=0x1F\n"
    "Junk=12abc\n"
    "Word=abc\n"
    "QuotedNumber=\"7\"\n"
    "[main]\n"
    "Late=hidden\n"
    "[中文]\n"
    "键=值\n"
    "[癩]\n"
    "Trail=5D\n"
    "[癆]\n"
    "Case=upper\n"
    "[癮]\n"
    "Case=lower\n";

TEST_F(ProfileTest, ReadsValues) {
  WriteBytes(kHostFile, kReadFixture);
  // The first match wins for both sections and keys: "Dup" gives "first", and "Late" is not found
  // because it stands under the second [main]. One pair of enclosing quotes is removed, but the
  // lone quote of "Half" stays. The last three names test GBK second bytes: that of 癩 is 5D, the
  // same as "]", and 癆 and 癮 differ just as "A" and "a" do, so parsing or folding case byte by
  // byte would cut the first and merge the other two.
  struct Case {
    const char* section;
    const char* key;
    const char* fallback;
    const char* expected;
  } cases[] = {
      {"Main", "Name", "-", "Kestrix"},
      {"MAIN", "name", "-", "Kestrix"},
      {" Main ", " Name ", "-", "Kestrix"},
      {"Main", "Quoted", "-", "  padded  "},
      {"Main", "Single", "-", "x"},
      {"Main", "Half", "-", "\"open"},
      {"Main", "Dup", "-", "first"},
      {"Main", "Empty", "-", ""},
      {"Main", "NoEquals", "-", ""},
      {"Main", "Late", "none", "none"},
      {"Main", "Orphan", "none", "none"},
      {"Main", "Missing", "dflt  ", "dflt"},
      {"Missing", "Name", nullptr, ""},
      {"中文", "键", "-", "值"},
      {"癩", "Trail", "-", "5D"},
      {"癆", "Case", "-", "upper"},
      {"癮", "Case", "-", "lower"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadString(c.section, c.key, c.fallback, kFile), c.expected) << c.section << "/" << c.key;
  }
  char kept[16] = "current ";  // the default is often the buffer that holds the current value
  // Default and destination are the same memory here, so the default has to be read before the
  // buffer is overwritten. Its trailing blank is dropped, which turns 8 characters into the 7
  // returned.
  EXPECT_EQ(GetPrivateProfileStringA("Main", "Missing", kept, kept, sizeof kept, kFile), 7u);
  EXPECT_STREQ(kept, "current");
}

TEST_F(ProfileTest, ReadsIntegers) {
  WriteBytes(kHostFile, kReadFixture);
  // The default of 99 stands in for a value that is absent or empty, not for one that is no
  // number: "Word" gives 0, and "Junk" gives the 12 in front of its letters.
  struct Case {
    const char* key;
    INT expected;
  } cases[] = {
      {"Number", -42}, {"Plus", 5}, {"Hex", 31}, {"Junk", 12}, {"Word", 0},
      {"QuotedNumber", 7}, {"Empty", 99}, {"NoEquals", 99}, {"Missing", 99},
  };
  for (const Case& c : cases) {
    // The function returns an unsigned number, so the cast is needed to get -42 back.
    EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntA("Main", c.key, 99, kFile)), c.expected) << c.key;
  }
  EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntA("Main", "Name", -1, "nothing.ini")), -1);
}

TEST_F(ProfileTest, ListsSectionsKeysAndLines) {
  WriteBytes(kHostFile, kReadFixture);
  char buffer[512];
  DWORD n = GetPrivateProfileSectionNamesA(buffer, sizeof buffer, kFile);
  EXPECT_EQ(Listing(buffer, sizeof buffer), "Main|中文|癩|癆|癮||");
  // A null section asks for the section names, whatever the key is, so the count must equal that
  // of the call made for the names alone.
  EXPECT_EQ(GetPrivateProfileStringA(nullptr, "ignored", "-", buffer, sizeof buffer, kFile), n);

  n = GetPrivateProfileStringA("main", nullptr, "-", buffer, sizeof buffer, kFile);
  EXPECT_EQ(Listing(buffer, sizeof buffer),
            "Name|Quoted|Single|Half|Dup|Empty|NoEquals|Number|Plus|Hex|Junk|Word|QuotedNumber||");

  n = GetPrivateProfileSectionA("中文", buffer, sizeof buffer, kFile);
  EXPECT_EQ(Listing(buffer, sizeof buffer), "键=值||");
  // With 40 bytes, two go to the closing NULs and 38 are left. "Name=Kestrix" and its NUL take 13,
  // the Quoted line and its NUL 20, which leaves 5 for "Singl". Blanks around "=" are gone in this
  // form, while the quotes stay.
  n = GetPrivateProfileSectionA("Main", buffer, 40, kFile);
  EXPECT_EQ(n, 38u);
  EXPECT_EQ(Listing(buffer, 40), "Name=Kestrix|Quoted=\"  padded  \"|Singl||");

  // The default plays no part when keys are listed: an unknown section gives an empty listing, not
  // "-".
  n = GetPrivateProfileStringA("Nowhere", nullptr, "-", buffer, sizeof buffer, kFile);
  EXPECT_EQ(Listing(buffer, sizeof buffer), "|");
}

TEST_F(ProfileTest, TruncatesToTheBuffer) {
  WriteBytes(kHostFile, "[a]\r\nk=Kestrix\r\n[bb]\r\n[ccc]\r\n");
  // A cut value returns size - 1, a cut listing size - 2, since a listing ends in two NULs. The
  // full list of names needs 10 bytes: at size 10 it fits and 9 is returned, at size 9 the last
  // name loses a letter and 7 is returned.
  struct Case {
    const char* section;
    const char* key;
    DWORD size;
    DWORD returned;
    std::string shown;  // the listing rendering, or the value
  } cases[] = {
      {"a", "k", 8, 7, "Kestrix"},
      {"a", "k", 4, 3, "Kes"},
      {"a", "k", 1, 0, ""},
      {"a", "missing", 3, 2, "de"},
      {nullptr, nullptr, 10, 9, "a|bb|ccc||"},
      {nullptr, nullptr, 9, 7, "a|bb|cc||"},
      {nullptr, nullptr, 6, 4, "a|bb||"},
      {nullptr, nullptr, 5, 3, "a|b||"},
      {nullptr, nullptr, 2, 0, "|"},
      {nullptr, nullptr, 1, 0, "|"},
  };
  const auto check = [](const Case& c) {
    // The four spare bytes keep a write just past the stated size inside the vector, where the
    // last check finds the 'X' changed.
    std::vector<char> buffer(c.size + 4, 'X');
    const DWORD n = GetPrivateProfileStringA(c.section, c.key, "default", buffer.data(), c.size, kFile);
    EXPECT_EQ(n, c.returned) << c.size;
    EXPECT_EQ(c.section ? std::string(buffer.data()) : Listing(buffer.data(), c.size), c.shown) << c.size;
    EXPECT_EQ(buffer[c.size], 'X') << "wrote past the buffer, size " << c.size;
  };
  for (const Case& c : cases) check(c);
  EXPECT_EQ(GetPrivateProfileStringA("a", "k", "", nullptr, 0, kFile), 0u);

  // A cut keeps whole characters (開's second byte is "_", 表's "|"): a name
  // read into a buffer a byte short of its last character loses that
  // character, not half of it.
  WriteBytes(kHostFile, "[開表]\r\nk=開開表\r\n[x]\r\n");
  // At size 6 a value has room for 5 bytes, but the third character would need bytes 5 and 6, so 4
  // are returned. In a listing the count does not follow the shortened name: at size 5 it remains
  // size - 2 = 3, although 開 takes just 2 bytes.
  const Case whole[] = {
      {"開表", "k", 7, 6, "開開表"},
      {"開表", "k", 6, 4, "開開"},
      {"開表", "k", 5, 4, "開開"},
      {"開表", "k", 2, 0, ""},
      {nullptr, nullptr, 8, 7, "開表|x||"},
      {nullptr, nullptr, 6, 4, "開表||"},
      {nullptr, nullptr, 5, 3, "開||"},
  };
  for (const Case& c : whole) check(c);
}

TEST_F(ProfileTest, MissingFileGivesDefaultsAndEmptyListings) {
  char buffer[16];
  EXPECT_EQ(GetPrivateProfileStringA("s", "k", "fallback", buffer, sizeof buffer, "none.ini"), 8u);
  EXPECT_STREQ(buffer, "fallback");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetPrivateProfileSectionNamesA(buffer, sizeof buffer, "none.ini"), 0u);
  EXPECT_EQ(Listing(buffer, sizeof buffer), "|");
  EXPECT_EQ(GetPrivateProfileSectionA("s", buffer, sizeof buffer, "none.ini"), 0u);
  // Deleting a key or section that is not there counts as success, and must not create the file as
  // a side effect.
  EXPECT_TRUE(WritePrivateProfileStringA("s", "k", nullptr, "none.ini"));
  EXPECT_TRUE(WritePrivateProfileStringA("s", nullptr, nullptr, "none.ini"));
  EXPECT_FALSE(fs::exists("none.ini")) << "deleting from a missing file created it";
}

// Each edit starts from the same file; comments, blank lines and lines the
// parser does not understand must come back unchanged, line ends as CRLF.
TEST_F(ProfileTest, EditsKeepEverythingElse) {
  constexpr char kBase[] =
      "; settings\n"
      "junk before any section\n"
      "[One]\n"
      "A = 1\n"
      "; about b\n"
      "B=2\n"
      "\n"
      "[Two]\n"
      "C=3\n"
      "[one]\n"
      "D=4\n";
  constexpr char kHead[] = "; settings\r\njunk before any section\r\n";
  // The edits capture nothing, so they convert to plain function pointers. In the expected bytes
  // an untouched "A = 1" keeps its blanks, while a replaced value is written as "A=10" under the
  // key's old spelling. A new key goes after the last key and before the blank line that ends the
  // section. Deleting by null key removes the later [one] as well, but replacing keys leaves it
  // alone.
  struct Case {
    const char* name;
    BOOL (*edit)();
    std::string expected;
  } cases[] = {
      {"replace a value, keeping the key's spelling",
       [] { return WritePrivateProfileStringA("ONE", "a", "10", kFile); },
       std::string(kHead) + "[One]\r\nA=10\r\n; about b\r\nB=2\r\n\r\n[Two]\r\nC=3\r\n[one]\r\nD=4\r\n"},
      {"add a key after the section's last key",
       [] { return WritePrivateProfileStringA("One", "New", "n", kFile); },
       std::string(kHead) + "[One]\r\nA = 1\r\n; about b\r\nB=2\r\nNew=n\r\n\r\n[Two]\r\nC=3\r\n[one]\r\nD=4\r\n"},
      {"add a section at the end",
       [] { return WritePrivateProfileStringA("Three", "E", "5", kFile); },
       std::string(kHead) +
           "[One]\r\nA = 1\r\n; about b\r\nB=2\r\n\r\n[Two]\r\nC=3\r\n[one]\r\nD=4\r\n[Three]\r\nE=5\r\n"},
      {"delete a key", [] { return WritePrivateProfileStringA("one", "B", nullptr, kFile); },
       std::string(kHead) + "[One]\r\nA = 1\r\n; about b\r\n\r\n[Two]\r\nC=3\r\n[one]\r\nD=4\r\n"},
      {"delete a section and its duplicate",
       [] { return WritePrivateProfileStringA("One", nullptr, nullptr, kFile); },
       std::string(kHead) + "[Two]\r\nC=3\r\n"},
      {"replace a section's keys", [] { return WritePrivateProfileSectionA("One", "X=9\0Y = 8\0", kFile); },
       std::string(kHead) + "[One]\r\nX=9\r\nY = 8\r\n; about b\r\n\r\n[Two]\r\nC=3\r\n[one]\r\nD=4\r\n"},
      {"write a new section whole", [] { return WritePrivateProfileSectionA("Four", "F=6\0", kFile); },
       std::string(kHead) +
           "[One]\r\nA = 1\r\n; about b\r\nB=2\r\n\r\n[Two]\r\nC=3\r\n[one]\r\nD=4\r\n[Four]\r\nF=6\r\n"},
      {"delete a section whole", [] { return WritePrivateProfileSectionA("Two", nullptr, kFile); },
       std::string(kHead) + "[One]\r\nA = 1\r\n; about b\r\nB=2\r\n\r\n[one]\r\nD=4\r\n"},
  };
  for (const Case& c : cases) {
    WriteBytes(kHostFile, kBase);
    EXPECT_TRUE(c.edit()) << c.name;
    EXPECT_EQ(ReadBytes(kHostFile), c.expected) << c.name;
  }
  // The one entry must be the settings file itself, after all the edits above have run in this
  // folder.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1)
      << "a temporary file was left behind";
}

TEST_F(ProfileTest, CreatesFileAndRoundTripsChinese) {
  EXPECT_TRUE(WritePrivateProfileStringA("中文", "价格", "涨停 \"引号\"", kFile));
  // The value is written as given, with no quotes added. It reads back whole because its quotes do
  // not enclose it from first to last character.
  EXPECT_EQ(ReadBytes(kHostFile), "[中文]\r\n价格=涨停 \"引号\"\r\n");
  EXPECT_EQ(ReadString("中文", "价格", "-", kFile), "涨停 \"引号\"");
}

TEST_F(ProfileTest, RefusesBadWrites) {
  WriteBytes(kHostFile, "[s]\r\nk=v\r\n");
  // A line break in a key or value would read back as further lines, or even as a new section, so
  // such writes have to fail before the file is touched.
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    const char* file;
    DWORD error;
  } cases[] = {
      {"s", "k", "two\r\nlines", kFile, ERROR_INVALID_PARAMETER},
      {"s", "k\n[evil]", "v", kFile, ERROR_INVALID_PARAMETER},
      {"s", "", "v", kFile, ERROR_INVALID_PARAMETER},
      {nullptr, "k", "v", kFile, ERROR_INVALID_PARAMETER},
      {"s", "k", "v", nullptr, ERROR_INVALID_PARAMETER},
      {"s", "k", "v", ".\\no\\such\\folder\\x.ini", ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    // Resets the error so that one left by the previous case cannot satisfy the check below.
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringA(c.section, c.key, c.value, c.file)) << c.value;
    EXPECT_EQ(GetLastError(), c.error) << c.value;
  }
  EXPECT_EQ(ReadBytes(kHostFile), "[s]\r\nk=v\r\n");
}

TEST_F(ProfileTest, SeesChangesMadeBehindTheCache) {
  WriteBytes(kHostFile, "[s]\r\nk=one\r\n");
  EXPECT_EQ(ReadString("s", "k", "-", kFile), "one");
  WriteBytes(kHostFile, "[s]\r\nk=two\r\n");  // same size, same inode, likely the same time stamp
  EXPECT_EQ(ReadString("s", "k", "-", kFile), "two");
  WriteBytes("other.ini", "[s]\r\nk=three, longer\r\n");
  fs::rename("other.ini", kHostFile);
  EXPECT_EQ(ReadString("s", "k", "-", kFile), "three, longer");
  fs::remove(kHostFile);
  EXPECT_EQ(ReadString("s", "k", "gone", kFile), "gone");
  // Back under another case: found as the program's names are, regardless of case.
  WriteBytes("Folder_Case.INI", "[s]\r\nk=four\r\n");
  EXPECT_EQ(ReadString("s", "k", "-", "folder_case.ini"), "four");
  // Read first under its exact name, then replaced by a file whose name differs in case: the
  // spelling found earlier must not be used once that file is gone.
  WriteBytes("plain.ini", "[s]\r\nk=five\r\n");
  EXPECT_EQ(ReadString("s", "k", "-", "plain.ini"), "five");
  fs::remove("plain.ini");
  WriteBytes("PLAIN.ini", "[s]\r\nk=six\r\n");
  EXPECT_EQ(ReadString("s", "k", "-", "plain.ini"), "six");
}

TEST_F(ProfileTest, SeesChangesByEveryRoute) {
  // A file reached through a link, a hard-linked file, a file in a folder
  // that is replaced, a file replaced by rename, and a file changed in place
  // within one time stamp.
  fs::create_directory("real");
  fs::create_directory("deep");
  WriteBytes("real/target.ini", "[s]\r\nk=one\r\n");
  fs::create_symlink("real/target.ini", "link.ini");
  WriteBytes("hard.ini", "[s]\r\nk=one\r\n");
  fs::create_hard_link("hard.ini", "real/hard.ini");
  WriteBytes("deep/in.ini", "[s]\r\nk=one\r\n");
  WriteBytes("renamed.ini", "[s]\r\nk=one\r\n");
  struct Case {
    const char* read;
    std::function<void()> change;
  };
  // Each change avoids one thing a cache might watch: the link itself stays as it was, the hard
  // link is written under its other name, the path into "deep" leads to a new folder, and the
  // rename brings in another inode of equal size.
  const Case cases[] = {
      {"link.ini", [] { WriteBytes("real/target.ini", "[s]\r\nk=two\r\n"); }},
      {"hard.ini", [] { WriteBytes("real/hard.ini", "[s]\r\nk=two\r\n"); }},
      {"deep/in.ini",
       [] {
         fs::rename("deep", "old");
         fs::create_directory("deep");
         WriteBytes("deep/in.ini", "[s]\r\nk=two\r\n");
       }},
      // Replaced by rename with a file of the same size, within the same moment.
      {"renamed.ini",
       [] {
         WriteBytes("renamed.new", "[s]\r\nk=two\r\n");
         fs::rename("renamed.new", "renamed.ini");
       }},
  };
  // Whole paths, as the program names its files.
  auto whole = [](const char* name) { return (fs::current_path() / name).string(); };
  // Files changed within the last 50 ms are read again in full on every use;
  // once the files are older, the reads below answer from the cache, which
  // must still see each change.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  for (const Case& c : cases) {
    // Repeated reads give the cache the chance to answer before the change is made.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadString("s", "k", "-", whole(c.read).c_str()), "one") << c.read;
    c.change();
    EXPECT_EQ(ReadString("s", "k", "-", whole(c.read).c_str()), "two") << c.read;
  }
  const std::string file = whole(kHostFile);
  for (int i = 0; i < 20; ++i) {
    // Neighbouring rounds always differ, also where v9 is followed by v0, so an answer left from
    // the round before cannot pass. The second read checks what the first one may have stored.
    const std::string value = "v" + std::to_string(i % 10);  // one size throughout
    WriteBytes(kHostFile, "[s]\r\nk=" + value + "\r\n");
    EXPECT_EQ(ReadString("s", "k", "-", file.c_str()), value);
    EXPECT_EQ(ReadString("s", "k", "-", file.c_str()), value);
  }
}

TEST_F(ProfileTest, WritesThroughSymbolicLinks) {
  fs::create_directory("real");
  WriteBytes("real/target.ini", "[s]\r\nk=v\r\n");
  fs::create_symlink("real/target.ini", "link.ini");
  EXPECT_TRUE(WritePrivateProfileStringA("s", "k", "w", "link.ini"));
  // A writer that renamed its finished copy over the name it was given would turn the link into an
  // ordinary file and leave the target with the old value.
  EXPECT_TRUE(fs::is_symlink("link.ini"));
  EXPECT_EQ(ReadBytes("real/target.ini"), "[s]\r\nk=w\r\n");
}

TEST_F(ProfileTest, ConcurrentWritersLoseNothing) {
  constexpr int kThreads = 4;
  constexpr int kKeysEach = 10;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    // A write adds its key to what the file already holds, so two overlapping writers could each
    // put back a file without the other's key. With 4 threads and 10 keys each, all 40 must be
    // there at the end.
    writers.emplace_back([t] {
      for (int k = 0; k < kKeysEach; ++k) {
        const std::string key = "K" + std::to_string(t) + "_" + std::to_string(k);
        EXPECT_TRUE(WritePrivateProfileStringA("s", key.c_str(), key.c_str(), kFile));
      }
    });
  }
  for (std::thread& w : writers) w.join();
  for (int t = 0; t < kThreads; ++t) {
    for (int k = 0; k < kKeysEach; ++k) {
      const std::string key = "K" + std::to_string(t) + "_" + std::to_string(k);
      EXPECT_EQ(ReadString("s", key.c_str(), "-", kFile), key);
    }
  }
}

// Killed writers leave the file whole; the copies they were writing are
// cleared by the next writer, except those of a process that still runs.
TEST_F(ProfileTest, KilledWritersLeaveNoCopiesBehind) {
  // The length makes a part-written file easy to tell: the text must both begin with the section
  // and key and end with the full value and its line end.
  const std::string value(20000, 'v');
  WriteBytes(kHostFile, "[s]\r\nk=start\r\n");
  int lastDead = 0;
  ASSERT_TRUE(platform::KillRepeatedly(
      // Killed part-way: what the file holds after is the check.
      20, [&](int step) { (void)WritePrivateProfileStringA("s", "k", (std::to_string(step) + value).c_str(), kFile); },
      [&](int round, int dead) {
        const std::string text = ReadBytes(kHostFile);
        // The starting text stays valid for as long as no writer got to finish before it was
        // killed.
        EXPECT_TRUE(text == "[s]\r\nk=start\r\n" ||
                    (text.starts_with("[s]\r\nk=") && text.ends_with(value + "\r\n")))
            << "round " << round << ": " << text.size() << " bytes";
        lastDead = dead;
      }));
  // Copies are named after the file and the writer's process id. The parent process is still
  // running during the test, so its id stands for a live writer, and the last killed child's for a
  // dead one.
  const std::string deadCopy = ".Setting.ini." + std::to_string(lastDead) + ".7.tmp";
  const std::string liveCopy = ".Setting.ini." + std::to_string(getppid()) + ".7.tmp";
  const std::string otherFile = ".Other.ini." + std::to_string(lastDead) + ".7.tmp";
  for (const std::string& copy : {deadCopy, liveCopy, otherFile}) WriteBytes(copy, "[s]\r\n");
  EXPECT_TRUE(WritePrivateProfileStringA("s", "k", "end", kFile));
  std::vector<std::string> left;
  for (const fs::directory_entry& entry : fs::directory_iterator(".")) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  // "." sorts before "S", which gives this order. The copy of the other file stays although its
  // writer is dead, because a write clears copies of its own file alone. Any copy left over from
  // the killed rounds would appear here too.
  EXPECT_EQ(left, (std::vector<std::string>{otherFile, liveCopy, kHostFile}));
  EXPECT_EQ(ReadString("s", "k", "-", kFile), "end");
}

}  // namespace
