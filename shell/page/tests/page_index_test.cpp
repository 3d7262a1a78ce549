// The page index: rows from the index file and the folder scans; files that
// are no page files are left out, and left alone outside the user folder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "marketdata/cache/tests/installation_tree.h"
#include "shell/page/file_names.h"
#include "shell/page/index.h"

namespace {

// Checks how LoadPageIndex fills gPageIndex and gPageCount from the stored index and from page
// files found on disk, and how LastPageRow finds the remembered page among those rows. Each test
// writes its files into the installation tree, loads, and then compares rows. Files must exist
// before loading, as an entry without its page file gives no row, and LastPageRow needs the rows
// loaded first.
constexpr char kIndex[] = "..\\cfg\\user\\ztpage.idx";

// A header-only page file whose size matches its body length.
std::string PageFile(const char* name, const char* magic = "ztpage12", int stray = 0) {
  // The four zero bytes after the header are the body. The length field says 4 + stray, so a stray
  // of 1 makes it disagree with the size. The zero fill also terminates the name, of which strncpy
  // copies at most kPageNameSize - 1 bytes.
  std::string bytes(kPageHeaderSize + 4, '\0');
  std::memcpy(bytes.data(), magic, kPageMagicSize);
  std::strncpy(&bytes[kPageNameAt], name, kPageNameSize - 1);
  const DWORD body = 4 + stray;
  std::memcpy(&bytes[kPageBodyLengthAt], &body, sizeof body);
  return bytes;
}

void Write(const std::string& path, const std::string& bytes) { kxtest::WriteBytes(path, bytes.data(), bytes.size()); }

void WriteIndex(const std::vector<std::string>& paths, DWORD version = kPageIndexVersion) {
  // The version takes the first 4 bytes, then each path a record of fixed size. A path must be
  // shorter than kPagePathSize, as its terminator is copied too.
  std::string bytes(4 + paths.size() * kPagePathSize, '\0');
  std::memcpy(bytes.data(), &version, sizeof version);
  for (size_t i = 0; i < paths.size(); ++i) {
    std::memset(&bytes[4 + i * kPagePathSize], 'Z', kPagePathSize);  // bytes after the path mean nothing
    std::memcpy(&bytes[4 + i * kPagePathSize], paths[i].c_str(), paths[i].size() + 1);
  }
  Write(kIndex, bytes);
}

std::vector<std::string> Rows() {
  std::vector<std::string> rows;
  for (int i = 0; i < gPageCount; ++i) rows.push_back(std::string(gPageIndex[i].name) + "=" + gPageIndex[i].path);
  return rows;
}

using PageIndexTest = kxtest::InstallationTree;

TEST_F(PageIndexTest, RowsComeFromTheIndexThenFromTheScans) {
  Write("..\\cfg\\user\\ztpage3.ppg", PageFile("三"));
  Write("..\\cfg\\ztpage0.ppg", PageFile("零"));
  Write("..\\cfg\\ztpage1.ppg", PageFile("short", "ztpage12", 1));
  Write("..\\cfg\\ztpage2.ppg", PageFile("six", "ztpage06"));
  Write("..\\cfg\\user\\mine.ppg", PageFile("mine", "ztpage07"));
  WriteIndex({"..\\cfg\\user\\mine.ppg", "..\\cfg\\user\\missing.ppg", "..\\cfg\\user\\mine.ppg",
              "..\\CFG\\USER\\ZTPAGE3.PPG"});
  LoadPageIndex();
  // The repeated entry keeps both rows and the missing file gives none. ZTPAGE3.PPG keeps the
  // spelling of the index, and the scan does not add it again in lower case.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"mine=..\\cfg\\user\\mine.ppg", "mine=..\\cfg\\user\\mine.ppg",
                                              "三=..\\CFG\\USER\\ZTPAGE3.PPG", "零=..\\cfg\\ztpage0.ppg"}));
  for (const char* kept : {"..\\cfg\\ztpage1.ppg", "..\\cfg\\ztpage2.ppg"})
    EXPECT_NE(GetFileAttributesA(kept), INVALID_FILE_ATTRIBUTES) << kept << " is left alone";

  // The scan added a row, so the index was written; loading again gives the same rows.
  LoadPageIndex();
  EXPECT_EQ(gPageCount, 4);
  EXPECT_EQ(kxtest::ReadBytes(kIndex).size(), 4 + 4 * kPagePathSize);
}

TEST_F(PageIndexTest, AnIndexThatCannotBeReadIsRebuiltFromTheScans) {
  Write("..\\cfg\\user\\ztpage0.ppg", PageFile("a"));
  // The first index is one byte long, too short for a version; the second has a path record of x
  // without a terminator.
  for (const std::string& index : {std::string("\x01\x00"), std::string("\x02\x00\x00\x00", 4) + std::string(260, 'x')}) {
    Write(kIndex, index);
    LoadPageIndex();
    EXPECT_EQ(Rows(), std::vector<std::string>{"a=..\\cfg\\user\\ztpage0.ppg"});
  }
}

TEST_F(PageIndexTest, AtMost128RowsAreKept) {
  std::vector<std::string> paths;
  // Each page is named by its number, so 127 in the last row shows that p128, p129 and the scanned
  // page were left out.
  for (int i = 0; i < 130; ++i) {
    paths.push_back("..\\cfg\\user\\p" + std::to_string(i) + ".ppg");
    Write(paths.back(), PageFile(std::to_string(i).c_str()));
  }
  WriteIndex(paths);
  Write("..\\cfg\\user\\ztpage0.ppg", PageFile("beyond"));
  LoadPageIndex();
  ASSERT_EQ(gPageCount, kMaxPageRows);
  EXPECT_STREQ(gPageIndex[127].name, "127");
  ASSERT_TRUE(SavePageIndex());
  EXPECT_EQ(kxtest::ReadBytes(kIndex).size(), 4 + kMaxPageRows * kPagePathSize);
}

TEST_F(PageIndexTest, TheLastPageIsTheRowItNamesWhole) {
  Write("..\\cfg\\user\\ztpage0.ppg", PageFile("a"));
  Write("..\\u.ppg", PageFile("short path"));
  WriteIndex({"..\\u.ppg", "..\\cfg\\user\\ztpage0.ppg"});
  LoadPageIndex();
  ASSERT_EQ(gPageCount, 2);
  constexpr char kLastPage[] = "..\\cfg\\user\\LASTPAGE.DAT";
  // The text, zero-padded to the record's size, as the program writes it.
  const auto padded = [](const char* text) { return (text + std::string(kLastPageSize, '\0')).substr(0, kLastPageSize); };
  const std::string named = padded("..\\CFG\\USER\\ZTPAGE0.PPG");
  // Rows count from 1, and 0 means none. Reading and finding differ: ReadLastPage accepts any
  // record of full size, even if its path is unlisted or, at 8 characters, too short for
  // LastPageRow.
  const struct {
    const char* what;
    std::string bytes;  // empty: no file
    int row;
  } cases[] = {
      {"a row in another letter case", named, 2},
      {"a file cut short", named.substr(0, kLastPageSize - 1), 0},
      {"a path of 10 characters or fewer", padded("..\\u.ppg"), 0},
      {"a page no row lists", padded("..\\cfg\\user\\other.ppg"), 0},
      {"no file", "", 0},
  };
  for (const auto& c : cases) {
    (void)DeleteFileA(kLastPage);  // may be absent
    if (!c.bytes.empty()) Write(kLastPage, c.bytes);
    EXPECT_EQ(LastPageRow(), c.row) << c.what;
    char text[kLastPageSize + 1];
    EXPECT_EQ(ReadLastPage(text), c.bytes.size() == kLastPageSize) << c.what;
    if (c.bytes.size() != kLastPageSize) EXPECT_STREQ(text, "") << c.what;
  }
}

}  // namespace
