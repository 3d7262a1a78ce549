/*
 * Exercises SmartKBSearch, which turns typed text into a list of rows, and the matching helpers
 * CompleteContractYear, MatchPinyin and AddPinyinLevel2 on their own. The fixture gathers
 * instruments, hotkeys, indicators and pages in sources_ and hands them over with SetSources;
 * Search then builds the rows. A row holds a kind and an index, and the kind decides which table
 * the index belongs to. Other sources are filled in before Use, which makes the SetSources call,
 * or are followed by another such call.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/files/create_directories.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/hotkey_table.h"
#include "marketdata/cache/replace_file.h"
#include "platform/testing/process/temp_dir.h"
#include "shell/commands/smart_kb_search.h"
#include "shell/commands/tests/wizard_markets.h"

namespace {

using kxtest::WizardInstrument;
using kxtest::WizardMarkets;

// The name also serves as the description, so these tests cannot tell which of the two was
// matched. The pointers returned stay valid only while names is unchanged.
class FakeIndicators : public SmartKBIndicators {
 public:
  std::vector<std::string> names;
  int Count() const override { return static_cast<int>(names.size()); }
  const char* Name(int n) const override { return names[n].c_str(); }
  const char* Description(int n) const override { return names[n].c_str(); }
};

// sources_ is declared before search_, which is constructed from it.
class WizardSearch : public ::testing::Test {
 protected:
  // Market 0 and 1 are stock-like, market 3 keeps extra codes.
  void Use(const std::vector<std::vector<WizardInstrument>>& markets) {
    // Call Use once in a test: the new markets are built before the assignment destroys an older
    // WizardMarkets, whose destructor empties the global market tables.
    markets_ = std::make_unique<WizardMarkets>(markets);
    sources_.blocks = markets_->Blocks();
    sources_.marketCount = markets_->Count();
    search_.SetSources(sources_);
  }
  // Codes of the instrument rows, in row order.
  std::vector<std::string> Codes(const char* text) {
    // The result is not looked at, so a text that finds nothing simply gives an empty list.
    search_.Search(text);
    std::vector<std::string> codes;
    for (int i = 0; i < search_.RowCount(); ++i)
      if (search_.Row(i).kind == kRowInstrument) codes.emplace_back(search_.Match(search_.Row(i).index).code);
    return codes;
  }

  platform::ScopedTempDir dir_;
  // A fixed year keeps the decade chosen for short contract codes independent of the clock.
  SmartKBSources sources_{.year = 2008};
  std::unique_ptr<WizardMarkets> markets_;
  SmartKBSearch search_{sources_};
};

TEST_F(WizardSearch, QuickStockCodesComeFirst) {
  Use({{{"600100", "甲"}, {"600600", "乙"}, {"000600", "丙"}, {"000001", "丁"}},
       {{"600001", "戊"}, {"399001", "己"}}});
  // The text is first completed to six digits, giving 600600 and 000600, and then come the codes
  // that begin with 600 in table order. A quick code is not taken out of that second part, so
  // 600600 appears twice.
  EXPECT_EQ(Codes("600"), (std::vector<std::string>{"600600", "000600", "600100", "600600", "600001"}));
  // Four digits leave room for two in front: 00 and 60 give 000001 and 600001. No code begins with
  // 0001, so nothing follows.
  EXPECT_EQ(Codes("0001"), (std::vector<std::string>{"000001", "600001"}));
}

TEST_F(WizardSearch, ExactCodeFirstEvenWhenFoundLate) {
  Use({{{"cu0905", "沪铜0905"}, {"cu0906", "沪铜0906"}, {"cu09", "沪铜09"}}});
  // The exact code is last in the table but moves to the front, the others keep their order, and
  // case does not matter.
  EXPECT_EQ(Codes("CU09"), (std::vector<std::string>{"cu09", "cu0905", "cu0906"}));
}

TEST_F(WizardSearch, ShortContractCodeTakesTheDecade) {
  struct Case {
    const char* text;
    int year;
    const char* completed;
  } cases[] = {{"C905", 2008, "C0905"}, {"CU701", 2008, "CU1701"}, {"C8", 2008, "C08"}, {"C1", 2019, "C21"},
               {"C9051", 2008, ""},     {"9C05", 2008, ""},        {"CUX1", 2008, ""}, {"C", 2008, ""}};
  for (const Case& c : cases) {
    char out[kSmartKBTextSize];
    // The first digit is the last digit of a year, completed to the nearest such year not before
    // the current one: in 2008, 9 becomes 09 but 7 becomes 17, and in 2019, 1 becomes 21. Text of
    // another shape, such as C9051 with its year already in full, leaves the output empty.
    CompleteContractYear(c.text, c.year, out);
    EXPECT_STREQ(out, c.completed) << c.text << " in " << c.year;
  }
  // Three empty lists hold the places of markets 0 to 2, since the extra codes belong to market 3.
  // The codes y1 and y2 do not contain the typed text, so a hit can only come from an extra code.
  Use({{}, {}, {}, {{"y1", "玉米", "C0905"}, {"y2", "豆粕", "M0905"}}});
  EXPECT_EQ(Codes("C905"), (std::vector<std::string>{"y1"}));
  EXPECT_EQ(Codes("c0905"), (std::vector<std::string>{"y1"}));  // equal to the extra code: first
}

TEST_F(WizardSearch, PinyinInitials) {
  // Left empty for the first table, so those cases match without any level 2 characters. They fix
  // that a match may begin inside a name, that a dot can take a character after the first position
  // but not at it, and that an empty name or text matches nothing.
  PinyinLevel2 level2;
  struct Case {
    const char* name;
    const char* text;
    bool match;
  } cases[] = {
      {"铜0905", "T", true},   {"铜0905", "T09", true}, {"铜0905", "T0905", true}, {"铜0905", ".0", false},
      {"沪铜", "HT", true},    {"沪铜", "T", true},     {"沪铜", "HTX", false},    {"沪铜", "H.", true},
      {"一号", "Y", true},     {"一号", "I", false},    {"挖", "U", false},        {"挖", "V", false},
      {"挖", "W", true},       {"ＩＦ", "IF", true},    {"座", "Z", false},        {"ab\xC1", "AB.", false},
      {"", "A", false},        {"铜", "", false},       {"铜", "\xCD", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchPinyin(c.name, c.text, static_cast<int>(strlen(c.text)), level2), c.match)
        << c.name << " / " << c.text;

  // Level 2: only pairs of high bytes, only the first 16 per letter.
  std::string value = "ab鑫";
  // The letters a and b take no slot. With 鑫, the twenty copies and 丌 there are 22 pairs, of which
  // 16 are kept: 鑫 and fifteen copies. 丌 therefore falls outside and must not match.
  for (int i = 0; i < 20; ++i) value += "亍";
  value += "丌";
  AddPinyinLevel2(level2, 'I' - 'A', value.c_str());
  EXPECT_EQ(level2.counts['I' - 'A'], kPinyinLevel2Slots);
  EXPECT_TRUE(MatchPinyin("鑫", "I", 1, level2));
  EXPECT_FALSE(MatchPinyin("丌", "I", 1, level2));
}

// The codes all begin with a, so these hits come from the names alone.
TEST_F(WizardSearch, PinyinAndFullWidthThroughTheWalk) {
  Use({{{"a1", "铜0905"}, {"a2", "铝0905"}, {"a3", "ＩＦ09"}}});
  EXPECT_EQ(Codes("T0905"), (std::vector<std::string>{"a1"}));
  EXPECT_EQ(Codes("L09"), (std::vector<std::string>{"a2"}));
  EXPECT_EQ(Codes("IF"), (std::vector<std::string>{"a3"}));
}

// The names are decoded once per name table: a table read again is matched
// by its new names, whatever was decoded before.
TEST_F(WizardSearch, PinyinFollowsTheNameTableReadAgain) {
  // The data folder is the working folder's parent: work one level down.
  ASSERT_TRUE(CreateDirectoryA("bin", nullptr));
  ASSERT_TRUE(SetCurrentDirectoryA("bin"));
  Use({{{"a1", "铜0905"}, {"a2", "铝0905"}}});
  // This search has to come before the swap: it makes sure names have been matched once from the
  // old table.
  EXPECT_EQ(Codes("T09"), (std::vector<std::string>{"a1"}));
  TMarketData& market = *gMarkets[0];
  // The swapped names are written to the file from memory and only then read back, so
  // ReadNameTable is what must bring the matching up to date.
  std::swap(market.names[0].name, market.names[1].name);
  char folder[MAX_PATH];
  snprintf(folder, sizeof folder, "%sdata\\%s", gDataRoot, market.description.directory);
  // The market's folder does not exist in the fresh temporary folder and must be there before the
  // table is written.
  ASSERT_TRUE(CreateDirectories(folder));
  char path[MAX_PATH];
  ASSERT_TRUE(ReplaceFileContents(market.TableFilePath("nametbl", path, sizeof path), market.names,
                                  2 * sizeof(STKNAME)));
  market.ReadNameTable();
  EXPECT_EQ(Codes("T09"), (std::vector<std::string>{"a2"}));
  EXPECT_EQ(Codes("L09"), (std::vector<std::string>{"a1"}));
}

TEST_F(WizardSearch, CommandsIndicatorsAndPagesBeforeInstruments) {
  strcpy(gUserDir, "");
  LoadHotKeys();
  sources_.hotKeys = gHotKeyTable;
  FakeIndicators indicators;
  indicators.names = {"MACD", "MA", "KDJ"};
  sources_.indicators = &indicators;
  // The middle page keeps an empty path. Pages count from 1, so .2 lists nothing, while a lone dot
  // lists 0, 1 and 3.
  CPageData pages[3] = {};
  strcpy(pages[0].path, "a.ppg");
  strcpy(pages[2].path, "c.ppg");
  sources_.pages = pages;
  sources_.pageCount = 3;
  Use({{{"ma0905", "麦"}}});

  ASSERT_TRUE(search_.Search("ma"));
  ASSERT_EQ(search_.RowCount(), 3);
  EXPECT_EQ(search_.Row(0).kind, kRowIndicator);
  // Indicators keep the order of their own list: MACD stays ahead of MA although MA equals the
  // typed text.
  EXPECT_EQ(search_.Row(0).index, 0);
  EXPECT_EQ(search_.Row(1).index, 1);
  EXPECT_EQ(search_.Row(2).kind, kRowInstrument);

  ASSERT_TRUE(search_.Search("6"));
  std::vector<std::string> keys;
  // Stops at the first row of another kind, so the check that keys is not empty also proves that
  // commands lead the list.
  for (int i = 0; i < search_.RowCount() && search_.Row(i).kind == kRowCommand; ++i)
    keys.emplace_back(gHotKeyTable[search_.Row(i).index].keyText);
  ASSERT_FALSE(keys.empty());
  for (const std::string& key : keys) EXPECT_EQ(key[0], '6') << key;
  EXPECT_NE(std::find(keys.begin(), keys.end(), "61"), keys.end());

  struct Case {
    const char* text;
    std::vector<int> pages;
  } cases[] = {{".3", {3}}, {".0", {0}}, {".2", {}}, {".", {0, 1, 3}}};
  for (const Case& c : cases) {
    search_.Search(c.text);
    std::vector<int> listed;
    for (int i = 0; i < search_.RowCount(); ++i)
      if (search_.Row(i).kind == kRowPage) listed.push_back(search_.Row(i).index);
    EXPECT_EQ(listed, c.pages) << c.text;
  }
}

TEST_F(WizardSearch, MatchesStopAt512AndRowsAt1024) {
  std::vector<WizardInstrument> many;
  for (int i = 0; i < 700; ++i) many.push_back({"x" + std::to_string(i), "品种"});
  // 700 instruments match, so the limit of 512 is what ends the list.
  Use({many});
  EXPECT_EQ(Codes("X").size(), static_cast<size_t>(kSmartKBMaxMatches));
  EXPECT_EQ(search_.MatchCount(), kSmartKBMaxMatches);

  FakeIndicators indicators;
  for (int i = 0; i < 900; ++i) indicators.names.push_back("X" + std::to_string(i));
  sources_.indicators = &indicators;
  search_.SetSources(sources_);
  ASSERT_TRUE(search_.Search("x"));
  EXPECT_EQ(search_.RowCount(), kSmartKBMaxRows);
  EXPECT_EQ(search_.Row(kSmartKBMaxRows - 1).kind, kRowInstrument);
  // The 900 indicators fill rows 0 to 899, which leaves 124 of the 1024 rows for instruments. The
  // last row, 1023, therefore shows match 123.
  EXPECT_EQ(search_.Row(kSmartKBMaxRows - 1).index, kSmartKBMaxRows - 900 - 1);
}

TEST_F(WizardSearch, AnyBytesGiveNoMatch) {
  Use({{{"cu09", "沪铜"}}});
  // Bytes that form no complete character and a text of 200 letters must fail quietly, just like
  // empty and null text below.
  std::string garbage[] = {"\xFF\xFE\x01", "\x80", std::string(200, 'Q'), "\x7F\x1B", "\xB0"};
  for (const std::string& text : garbage) EXPECT_FALSE(search_.Search(text.c_str())) << text.size();
  EXPECT_FALSE(search_.Search(""));
  EXPECT_FALSE(search_.Search(nullptr));
}

}  // namespace
