/*
 * Checks the block catalogue end to end: blocks files are written as raw bytes, a TBlockGroup is
 * built over small loaded markets, and the results are read from the global block tables and from
 * the file's bytes after a save. Order matters, because the constructor reads both the market
 * tables and the blocks files, so a test loads its markets and writes its file before it creates
 * the group. The group's records are global, so a rebuild or a new group replaces what an earlier
 * step left there. Expected files are compared byte for byte, which pins line ends, member
 * numbering and section order as well as content.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "marketdata/blocks/block_group.h"
#include "marketdata/cache/data_io.h"
#include "marketdata/cache/tests/installation_tree.h"
#include "platform/testing/process/refused_files.h"

namespace {

using kxtest::Instrument;
using kxtest::MakeMarket;
using kxtest::ReadBytes;
using kxtest::WriteBytes;
using kxtest::WriteMkInfo;
using kxtest::WriteNameTable;

constexpr char kUserFile[] = "..\\cfg\\user\\blocks.ini";
constexpr char kPresetFile[] = "..\\cfg\\blocks.ini";
// The same bytes SaveBlocksFile puts first, so a seed starting with this can be compared unchanged
// with the saved file. A nonzero Version also keeps LoadBlocksFile off the old-format path.
constexpr char kHeader[] = "[FileInfo]\r\nVersion=1\r\n";

// Turns market tables and blocks into short text forms, so that a whole member list can be
// compared in one expectation.
class BlockGroupTest : public kxtest::InstallationTree {
 protected:
  // SHFE with one class; DCE with the classes "grain" and "oil".
  void LoadTwoMarkets() {
    MKINFO shfe = MakeMarket(2, "SHFE", "shf", 8, 10, {{{{540, 900}}, 500}});
    MKINFO dce = MakeMarket(2, "DCE", "dce", 8, 10, {{{{540, 900}}, 500}, {{{540, 900}}, 500}});
    strcpy(shfe.classes[0].name, "metal");
    strcpy(dce.classes[0].name, "grain");
    strcpy(dce.classes[1].name, "oil");
    // The third field is the class within the market: m01 and y01 belong to "oil" (1), c01 to
    // "grain" (0). The DCE order mixes the classes on purpose, so a class block's positions differ
    // from the market's.
    LoadMarketsOf({shfe, dce}, {{{"cu01", "", 0}, {"al01", "", 0}, {"zn01", "", 0}},
                                {{"m01", "", 1}, {"c01", "", 0}, {"y01", "", 1}}});
  }
  void LoadMarketsOf(const std::vector<MKINFO>& markets, const std::vector<std::vector<Instrument>>& names) {
    // The market list and each name table must be on disk before LoadMarkets reads them.
    WriteMkInfo(markets);
    for (size_t m = 0; m < markets.size(); ++m) WriteNameTable(markets[m], names[m]);
    // A failed ASSERT leaves just this function, which has to return void for it; the calling test
    // goes on.
    ASSERT_EQ(LoadMarkets(true, nullptr), 1);
  }
  static void WriteUserFile(const std::string& text) { WriteBytes(kUserFile, text.data(), text.size()); }

  // Gives each member as "market:code:class:order", so "1:y01:1:2" is instrument y01 of market 1,
  // class 1, added third. The code is looked up through the stored index, which proves the index
  // as well.
  static std::vector<std::string> Members(const BLOCKINFO& block) {
    std::vector<std::string> codes;
    for (int i = 0; i < block.memberCount; ++i) {
      const BLOCKMEMBER& m = block.members[i];
      codes.push_back(std::to_string(m.market) + ":" + gMarkets[m.market]->names[m.instrument].code + ":" +
                      std::to_string(m.cls) + ":" + std::to_string(m.order));
    }
    return codes;
  }
  // The category set comes first, the preset set second and the user set third, even when the
  // first two files are missing.
  static const BLOCKSET& UserSet() { return gBlockSets[2]; }
  // Goes from the position in the set to the slot in gBlocks. After a rebuild the slot may hold
  // another block, so tests call this again and keep no reference across one.
  static BLOCKINFO& UserBlock(int i) { return gBlocks[UserSet().blockIds[i]]; }
};

TEST_F(BlockGroupTest, CategoryBlocksPerMarketAndClass) {
  LoadTwoMarkets();
  TBlockGroup group;
  ASSERT_EQ(gBlockSetCount, 3);
  EXPECT_STREQ(gBlockSets[0].name, "分类股板块");
  EXPECT_STREQ(gBlockSets[1].name, "预设板块");
  EXPECT_STREQ(gBlockSets[2].name, "用户板块");
  EXPECT_EQ(gBlockSets[0].blockCount, 5);  // two markets, three classes

  const BLOCKINFO* dce = group.FindBlockByOriginKey(kBlockMarket, 1);
  ASSERT_NE(dce, nullptr);
  EXPECT_STREQ(dce->name, "DCE");
  EXPECT_EQ(Members(*dce), (std::vector<std::string>{"1:m01:1:0", "1:c01:0:1", "1:y01:1:2"}));
  // Class keys run on across markets: metal is 0, grain 1, oil 2. The key is therefore not the
  // class number within DCE, which is 1.
  const BLOCKINFO* oil = group.FindBlockByOriginKey(kBlockClass, 2);
  ASSERT_NE(oil, nullptr);
  EXPECT_STREQ(oil->name, "oil");
  EXPECT_EQ(oil->market, 1);
  EXPECT_EQ(Members(*oil), (std::vector<std::string>{"1:m01:1:0", "1:y01:1:1"}));
  EXPECT_EQ(group.FindBlockByName("metal")->key, 0);
  EXPECT_EQ(group.FindBlockByName("METAL"), nullptr);
  EXPECT_EQ(group.FindBlockByName(""), nullptr);

  // A rebuild hands out the same slots and keeps their member storage.
  std::vector<BLOCKMEMBER*> storage;
  for (int i = 0; i < gBlockCount; ++i) storage.push_back(gBlocks[i].members);
  const int blocks = gBlockCount;
  group.RebuildBlocks();
  ASSERT_EQ(gBlockCount, blocks);
  for (int i = 0; i < gBlockCount; ++i) EXPECT_EQ(gBlocks[i].members, storage[i]);
  // No preset file: an empty preset set, and no file is made up.
  EXPECT_EQ(gBlockSets[1].blockCount, 0);
  EXPECT_EQ(GetFileAttributesA(kPresetFile), INVALID_FILE_ATTRIBUTES);
}

TEST_F(BlockGroupTest, MarketBlocksHoldAtMost7168Members) {
  MKINFO big = MakeMarket(2, "BIG", "big", 8, 8000, {{{{540, 900}}, 500}});
  // One market with one class and 8000 instruments: both its blocks stop at 7168, and the last 832
  // are left out.
  LoadMarketsOf({big}, {kxtest::Numbered("x", 8000)});
  TBlockGroup group;
  EXPECT_EQ(group.FindBlockByOriginKey(kBlockMarket, 0)->memberCount, kMaxBlockMembers);
  EXPECT_EQ(group.FindBlockByOriginKey(kBlockClass, 0)->memberCount, kMaxBlockMembers);
}

TEST_F(BlockGroupTest, EmptyUserBlockRoundTrips) {
  LoadTwoMarkets();
  // A section without lines still makes a block. The seed is laid out just as a save writes it,
  // with a blank line before the section, so the file must come back identical.
  const std::string seed = std::string(kHeader) + "\r\n[我的板块]\r\n";
  WriteUserFile(seed);
  TBlockGroup group;
  ASSERT_EQ(UserSet().blockCount, 1);
  EXPECT_STREQ(UserBlock(0).name, "我的板块");
  EXPECT_EQ(UserBlock(0).memberCount, 0);
  EXPECT_EQ(UserBlock(0).origin, kBlockUser);
  ASSERT_TRUE(group.SaveUserBlocks());
  EXPECT_EQ(ReadBytes(kUserFile), seed);
}

TEST_F(BlockGroupTest, UnresolvedMembersAreWrittenBackUnchanged) {
  LoadTwoMarkets();
  // I4 is quoted and in the wrong letter case: the profile functions strip the quotes and the
  // lookup ignores case, so it resolves and is later saved as "DCE m01". The two lines before it
  // name nothing loaded and are kept for writing back between cu01 and m01.
  WriteUserFile(std::string(kHeader) +
                "\r\n[Watch]\r\nI1=SHFE cu01\r\nI2=SHFE xx99\r\nI3=NYMEX CL01\r\nI4=\"dce M01\"\r\n"
                "\r\n[Gap]\r\nI3=SHFE zn01\r\nI1=SHFE al01\r\n");
  TBlockGroup group;
  ASSERT_EQ(UserSet().blockCount, 2);
  EXPECT_EQ(Members(UserBlock(0)), (std::vector<std::string>{"0:cu01:0:0", "1:m01:1:1"}));
  EXPECT_EQ(UserBlock(0).unresolvedCount, 2);
  // A gap in the numbers loses nothing; the save numbers the members anew.
  EXPECT_EQ(Members(UserBlock(1)), (std::vector<std::string>{"0:al01:0:0", "0:zn01:0:1"}));
  ASSERT_TRUE(group.SaveUserBlocks());
  EXPECT_EQ(ReadBytes(kUserFile), std::string(kHeader) +
                                      "\r\n[Watch]\r\nI1=SHFE cu01\r\nI2=SHFE xx99\r\nI3=NYMEX CL01\r\nI4=DCE m01\r\n"
                                      "\r\n[Gap]\r\nI1=SHFE al01\r\nI2=SHFE zn01\r\n");
  WIN32_FIND_DATAA leftover{};
  // The new contents go through a file of this name first; none may remain after a successful
  // save.
  EXPECT_EQ(FindFirstFileA("..\\cfg\\user\\blocks.ini.new*", &leftover), INVALID_HANDLE_VALUE);

  // Members added since are written in their place among the kept lines.
  AddBlockMember(UserBlock(0), 0, 0, 2);
  // zn01 is already in the block from the call above, so the second add is refused.
  EXPECT_FALSE(AddBlockMember(UserBlock(0), 0, 0, 2));
  ASSERT_TRUE(group.SaveUserBlocks());
  // Rereads the file, so the expectations below test what was written and not what was left in
  // memory.
  group.RebuildBlocks();
  EXPECT_EQ(Members(UserBlock(0)), (std::vector<std::string>{"0:cu01:0:0", "1:m01:1:1", "0:zn01:0:2"}));
  EXPECT_EQ(UserBlock(0).unresolvedCount, 2);
}

// A file holding what the catalogue cannot take in is never written over:
// the save is refused, and the user is told once.
TEST_F(BlockGroupTest, AFilePartlyReadIsNotWrittenOver) {
  LoadTwoMarkets();
  std::string manyMembers = std::string(kHeader) + "\r\n[Big]\r\n";
  // One line more than a block holds, all naming the same instrument. Duplicates count here
  // because the file reader appends members as written, unlike AddBlockMember.
  for (int i = 1; i <= kMaxBlockMembers + 1; ++i) manyMembers += "I" + std::to_string(i) + "=SHFE cu01\r\n";
  std::string manyBlocks = kHeader;
  // These 512 sections would fit the set's own limit, but the category blocks already occupy five
  // slots, so the slots run out first.
  for (int b = 0; b < kMaxBlocks; ++b) manyBlocks += "\r\n[B" + std::to_string(b) + "]\r\n";
  const std::string watch = "\r\n[Watch]\r\nI1=SHFE cu01\r\n";
  // The lengths sit just past the limits. "0123456789abcdeX" has 16 bytes and is cut to 15, which
  // makes it equal to its neighbour. "NYMEX " with 58 letters is 64 bytes, as is "05  " with 60,
  // while a member line may have 63.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"two sections of one name", std::string(kHeader) + watch + "\r\n[Watch]\r\nI1=DCE m01\r\n"},
      {"names equal but for letter case", std::string(kHeader) + watch + "\r\n[WATCH]\r\nI1=DCE m01\r\n"},
      {"names equal once cut to fit", std::string(kHeader) + "\r\n[0123456789abcdeX]\r\n\r\n[0123456789abcdeY]\r\n"},
      {"a section without a name", std::string(kHeader) + "\r\n[]\r\nI1=DCE m01\r\n" + watch},
      {"a member key written twice", std::string(kHeader) + watch + "i1=DCE m01\r\n"},
      {"more members than a block holds", manyMembers},
      {"more blocks than the catalogue holds", manyBlocks},
      {"an old-format file with a nameless section", "[Old]\r\nSHFE cu01\r\n[ ]\r\nDCE m01\r\n"},
      {"a name longer than a block's", std::string(kHeader) + "\r\n[0123456789abcdefg]\r\nI1=SHFE cu01\r\n"},
      {"a member line longer than a line", std::string(kHeader) + watch + "I2=NYMEX " + std::string(58, 'x') + "\r\n"},
      {"a line other than a member", std::string(kHeader) + watch + "Note=keep me\r\n"},
      {"a file-information line besides the version", "[FileInfo]\r\nVersion=1\r\nAuthor=me\r\n" + watch},
      {"an old-format line longer than a line", "[Old]\r\nSHFE cu01\r\n05  " + std::string(60, 'z') + "\r\n"},
  };
  for (const auto& c : cases) {
    WriteUserFile(c.text);
    // Cleared before the group is built, because the old-format cases already try to save during
    // loading and show their box then. The two saves below must then add none.
    boxes.clear();
    TBlockGroup group;
    // Changes the block in memory, so that a save that did go through would alter the file. The
    // result is ignored, as the full block takes no more.
    AddBlockMember(UserBlock(0), 1, 0, 1);
    EXPECT_FALSE(group.SaveUserBlocks()) << c.what;
    EXPECT_FALSE(group.SaveUserBlocks()) << c.what;
    EXPECT_EQ(ReadBytes(kUserFile), c.text) << c.what;
    ASSERT_EQ(boxes.size(), 1u) << c.what;
    EXPECT_NE(boxes[0].text.find("blocks.ini"), std::string::npos) << c.what;
  }
  // A file read whole saves as before, names and lines that just fit included.
  const std::string fits =
      std::string(kHeader) + watch + "I2=NYMEX " + std::string(57, 'x') + "\r\n\r\n[0123456789abcde]\r\n";
  // Both limits are met exactly: "NYMEX " with 57 letters makes 63 bytes, and the section name has
  // 15.
  WriteUserFile(fits);
  TBlockGroup group;
  boxes.clear();
  EXPECT_TRUE(group.SaveUserBlocks());
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(ReadBytes(kUserFile), fits);
}

// A file that cannot be written (here the disk refuses the new contents)
// keeps its old contents, and the user is told.
TEST_F(BlockGroupTest, AFileThatCannotBeWrittenIsReported) {
  LoadTwoMarkets();
  const std::string seed = std::string(kHeader) + "\r\n[Watch]\r\nI1=SHFE cu01\r\n";
  WriteUserFile(seed);
  TBlockGroup group;
  AddBlockMember(UserBlock(0), 1, 0, 1);
  // Only the temporary file is refused, so the failure comes before the old file is touched. The
  // seed is in the current format, so building the group above needed no write.
  const platform::testing::RefusedFiles refused({"..\\cfg\\user\\blocks.ini.new"});
  boxes.clear();
  EXPECT_FALSE(group.SaveUserBlocks());
  EXPECT_EQ(ReadBytes(kUserFile), seed);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "板块文件 ..\\cfg\\user\\blocks.ini 无法写入，对板块的修改没有保存。  ");
  EXPECT_EQ(boxes[0].caption, "错误");
}

TEST_F(BlockGroupTest, OldFormatIsConvertedKeepingUnknownLines) {
  LoadTwoMarkets();
  WriteUserFile("[Old]\r\nSHFE cu01\r\n01  c01\r\n05  zz01\r\nshfe al01\r\n[Empty]\r\n");
  // Without a Version the file counts as old, and the constructor both reads and rewrites it; no
  // save call is needed before the bytes are checked. "01  c01" has no market directory "01", so
  // its digits select market 1, DCE, and the code starts at offset 4.
  TBlockGroup group;
  ASSERT_EQ(UserSet().blockCount, 2);
  EXPECT_EQ(Members(UserBlock(0)), (std::vector<std::string>{"0:cu01:0:0", "1:c01:0:1", "0:al01:0:2"}));
  EXPECT_EQ(UserBlock(1).key, 1);
  EXPECT_EQ(ReadBytes(kUserFile), std::string(kHeader) +
                                      "\r\n[Old]\r\nI1=SHFE cu01\r\nI2=DCE c01\r\nI3=05  zz01\r\nI4=SHFE al01\r\n"
                                      "\r\n[Empty]\r\n");
  // The converted file reads back to the same blocks.
  group.RebuildBlocks();
  EXPECT_EQ(Members(UserBlock(0)), (std::vector<std::string>{"0:cu01:0:0", "1:c01:0:1", "0:al01:0:2"}));
  // The line "05  zz01" now passes through the current-format reader, which finds no market named
  // "05" and keeps it again.
  EXPECT_EQ(UserBlock(0).unresolvedCount, 1);
}

TEST_F(BlockGroupTest, LongSectionListIsReadWhole) {
  LoadTwoMarkets();
  // 400 sections: their names alone take more than 4,096 bytes.
  std::string text = kHeader;
  // Each name takes 12 bytes with its NUL, so with FileInfo the listing is 400 * 12 + 9 = 4809
  // bytes, and the reader has to double its first buffer.
  for (int b = 0; b < 400; ++b) {
    char section[64];
    snprintf(section, sizeof section, "\r\n[Blk%03d_abcd]\r\nI1=SHFE cu01\r\n", b);
    text += section;
  }
  WriteUserFile(text);
  TBlockGroup group;
  ASSERT_EQ(UserSet().blockCount, 400);
  EXPECT_STREQ(UserBlock(399).name, "Blk399_abcd");
  EXPECT_EQ(UserBlock(399).memberCount, 1);
  ASSERT_TRUE(group.SaveUserBlocks());
  EXPECT_EQ(ReadBytes(kUserFile), text);
}

// User blocks of random names and members, saved and read back, are the
// blocks that were saved. The names fill their 15 bytes with characters whose
// second byte is an ASCII byte ("[", "]", "\\", "|", "=" among them), blanks
// inside, and the names that look like the menus' notation.
TEST_F(BlockGroupTest, RandomUserBlocksReadBackAsSaved) {
  LoadTwoMarkets();
  std::string seed = kHeader;
  constexpr int kBlocks = 12;
  for (int i = 0; i < kBlocks; ++i) seed += "\r\n[b" + std::to_string(i) + "]\r\n";
  // Twelve empty blocks give the test slots to rename and fill in memory.
  WriteUserFile(seed);
  TBlockGroup group;
  ASSERT_EQ(UserSet().blockCount, kBlocks);
  // The fixed seed makes a failure repeatable.
  std::mt19937 random(117);
  const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  std::vector<std::string> names = {"-", "&", "&&", "|", "a b"};
  while (names.size() < static_cast<size_t>(kBlocks)) {
    // Names five to eleven start with "F" to "L". Distinct first letters keep any two from
    // matching, which would mark the set partly read on the way back.
    std::string name = std::string(1, static_cast<char>('A' + names.size()));
    while (name.size() + 2 <= kBlockNameSize - 1) {
      // A blank is added only when a whole character still fits behind it, so no name ends in a
      // blank; CheckBlockName counts such a name as unfit.
      if (below(5) == 0 && name.size() + 3 <= kBlockNameSize - 1) name += ' ';
      // Lead bytes run from 0x81 to 0xFE and second bytes from 0x40 to 0x7E, the range that
      // includes "[", "\" and "]".
      name += static_cast<char>(0x81 + below(0x7E));
      name += static_cast<char>(0x40 + below(0x3F));
    }
    names.push_back(name);
  }
  std::vector<std::vector<std::string>> members(kBlocks);
  for (int i = 0; i < kBlocks; ++i) {
    BLOCKINFO& block = UserBlock(i);
    SetBlockName(block, names[i].c_str(), static_cast<int>(names[i].size()));
    ASSERT_EQ(std::string(block.name), names[i]);
    for (int m = 0; m < 2; ++m)
      for (int k = 0; k < 3; ++k)
        if (below(2)) (void)AddBlockMember(block, static_cast<BYTE>(m), gMarkets[m]->names[k].cls, static_cast<WORD>(k));
    // Taken before the save, as the rebuild below overwrites these records.
    members[static_cast<size_t>(i)] = Members(block);
  }
  ASSERT_TRUE(group.SaveUserBlocks());
  group.RebuildBlocks();
  ASSERT_EQ(UserSet().blockCount, kBlocks);
  for (int i = 0; i < kBlocks; ++i) {
    EXPECT_EQ(std::string(UserBlock(i).name), names[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(Members(UserBlock(i)), members[static_cast<size_t>(i)]) << names[static_cast<size_t>(i)];
  }
}

TEST_F(BlockGroupTest, AllocBlockReusesFreeSlotsAndNamesThem) {
  LoadTwoMarkets();
  TBlockGroup group;
  const int handedOut = gBlockCount;
  BLOCKINFO* block = group.AllocBlock();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->blockId, handedOut);
  char expected[16];
  snprintf(expected, sizeof expected, "板块%02d", handedOut);
  EXPECT_STREQ(block->name, expected);
  // With slots 1 and the last one both free, the next call must pick the lower. The last slot
  // stays below gBlockCount, yet FindBlockById must not return it while it is not in use.
  block->inUse = 0;
  gBlocks[1].inUse = 0;
  EXPECT_EQ(group.AllocBlock(), &gBlocks[1]);
  EXPECT_EQ(group.FindBlockById(handedOut), nullptr);
  // Ends when AllocBlock returns null, which here means that every slot is taken.
  while (group.AllocBlock()) {
  }
  EXPECT_EQ(gBlockCount, kMaxBlocks);
}

// A name longer than the field keeps whole characters, whatever stray byte
// comes first: a byte that leads no pair shifts no character after it.
TEST_F(BlockGroupTest, ABlockNameIsCutByWholeCharacters) {
  // Eight double-byte characters are 16 bytes, one more than fits. A cut at 15 would split the
  // last, so seven characters, 14 bytes, remain. With the stray byte in front, 1 + 14 fills the 15
  // exactly.
  const std::string eight = "期期期期期期期期";
  const struct {
    std::string typed, kept;
  } cases[] = {
      {eight, eight.substr(0, 14)},
      {"\xFF" + eight, "\xFF" + eight.substr(0, 14)},
  };
  for (const auto& c : cases) {
    BLOCKINFO block{};
    SetBlockName(block, c.typed.c_str(), static_cast<int>(c.typed.size()));
    EXPECT_EQ(std::string(block.name), c.kept) << c.typed;
  }
}

}  // namespace
