// The quote list's rules as tables: the flash clock, hidden codes, ranking
// keys, column schemes, paging and scheme names.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "marketdata/cache/tests/installation_tree.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/input/longest_names.h"
#include "platform/testing/process/sync_log.h"
#include "platform/testing/pictures/window_shot.h"
#include "shell/entry/user_files.h"
#include "shell/view/quote_fields.h"
#include "views/quotelist/adj_title.h"
#include "views/quotelist/column_schemes.h"
#include "views/quotelist/column_titles.h"
#include "views/quotelist/flash.h"
#include "views/quotelist/hidden_codes.h"
#include "views/quotelist/ranking_file.h"
#include "views/quotelist/row_paging.h"
#include "views/quotelist/tests/column_editor_hand.h"
#include "views/quotelist/tests/list_markets.h"

namespace {

using kxtest::ListMarkets;
using kxtest::Quote;

// Gives each test its own installation tree and unread column tables, and holds the builders for
// answer records and for rows.
class ListTablesTest : public kxtest::InstallationTree {
 protected:
  // The schemes are read once a run: a frame of an earlier test of this
  // process may have read them from its own tree.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(InstallationTree::SetUp());
    ResetColumnTables();
  }
  void TearDown() override {
    // Drops the schemes read from this tree, so that a later test in the process does not start
    // with them.
    ResetColumnTables();
    InstallationTree::TearDown();
  }
  // One answer record: key, then the floats.
  static std::string Record(int market, int index, std::vector<float> values, int size) {
    // The key takes 3 bytes: the market, then the index with its low byte first, so 40000 is
    // stored as 0x40 0x9C. One float brings the record to 7 bytes, padded to 8 for a price; two
    // floats give exactly 11 and three give 15.
    std::string r{static_cast<char>(market), static_cast<char>(index & 0xFF), static_cast<char>(index >> 8)};
    for (float v : values) r.append(reinterpret_cast<const char*>(&v), sizeof v);
    r.resize(size, '\0');
    return r;
  }
  // Rows of market 0 whose index and order both equal their position, matching the order in which
  // ListMarkets stores its instruments.
  std::vector<STKITEM> Rows(int count) {
    std::vector<STKITEM> rows(count);
    for (int i = 0; i < count; ++i) rows[i] = STKITEM{0, 0, static_cast<WORD>(i), static_cast<WORD>(i), 0, 0};
    return rows;
  }
};

TEST_F(ListTablesTest, FlashesLastSixteenTicksAcrossTheClocksWrap) {
  // The clock runs from 0 to 64999. From tick 64990 to clock 5 is 10 + 5 = 15 steps, still active,
  // while clock 6 makes 16 and ends the flash. The pair of 0 and 64999 checks that a long gap is
  // not taken for a short one backwards.
  struct {
    WORD tick, clock;
    bool active;
  } cases[] = {{100, 100, true}, {100, 115, true}, {100, 116, false}, {64990, 64999, true},
               {64990, 5, true}, {64990, 6, false}, {0, 64999, false}};
  for (const auto& c : cases) EXPECT_EQ(FlashActive(c.clock, c.tick), c.active) << c.tick << " at " << c.clock;
  EXPECT_EQ(NextFlashClock(64998), 64999);
  EXPECT_EQ(NextFlashClock(64999), 0);
}

TEST_F(ListTablesTest, HiddenCodesMatchWholeItemsOnly) {
  // B1 is also the tail of AB1 and the start of B1X, so a plain substring search would fail these
  // cases. The doubled comma checks that an empty item does not stop the search.
  struct {
    const char* list;
    const char* code;
    bool hidden;
  } cases[] = {{"AB1,B1", "B1", true},  {"AB1", "B1", false}, {"B1X,AB1", "B1", false},
               {"B1", "B1", true},      {"A1,,B1", "B1", true}, {"", "B1", false}};
  for (const auto& c : cases) EXPECT_EQ(HiddenListHolds(c.list, c.code), c.hidden) << c.list << " / " << c.code;

  ListMarkets markets(1, {{"AB1", "甲"}, {"B1", "乙"}, {"C1", "丙"}});
  std::vector<STKITEM> rows = Rows(3);
  // The survivors are moved to the front: the one row left is the instrument with index 1, now at
  // position 0.
  EXPECT_EQ(RemoveHiddenRows(rows.data(), 3, "AB1,C1"), 1);
  EXPECT_EQ(rows[0].index, 1);

  EXPECT_EQ(AddHiddenCode("上海期货", "B1"), HideOutcome::kHidden);
  // A code already in the list is refused, and the read below shows that it was not stored twice.
  EXPECT_EQ(AddHiddenCode("上海期货", "B1"), HideOutcome::kRefused);
  EXPECT_EQ(ReadHiddenCodes("上海期货"), "B1");
  EXPECT_TRUE(ClearHiddenCodes("上海期货"));
  EXPECT_EQ(ReadHiddenCodes("上海期货"), "");
}

TEST_F(ListTablesTest, AHiddenListStaysUnderFourThousandNinetySixCharacters) {
  // Written straight to the file to come close to the limit. Each added code costs its 3
  // characters and a comma: 4090 + 4 = 4094 fits, and 4094 + 4 = 4098 does not. The final size
  // shows that the refused code left the list unchanged.
  std::string list(4090, 'X');
  EXPECT_TRUE(WritePrivateProfileStringA("Hide", "板块", list.c_str(), UserFile("HideCode.ini").path));
  EXPECT_EQ(AddHiddenCode("板块", "AB1"), HideOutcome::kHidden);   // 4,094 characters
  EXPECT_EQ(AddHiddenCode("板块", "CD1"), HideOutcome::kRefused);  // would be 4,098
  EXPECT_EQ(ReadHiddenCodes("板块").size(), 4094u);
}

TEST_F(ListTablesTest, RankingKeysFromAnswerRecords) {
  ListMarkets markets(1, {{"A1", "甲", 100, 2, Quote(1000, 1100)}, {"B1", "乙"}, {"C1", "丙"}});
  // These minutes enter the volume ratio. The expected 20 agrees with 100 / 20 times 240 / 60,
  // with elapsed minute 59 counted as 60 minutes.
  gMarkets[0]->description.classes[0].minutesPerDay = 240;
  gMarkets[0]->description.classes[0].elapsedMinute = 59;
  // Each case holds one answer file and the keys wanted for three rows. A change is (110 - 100) /
  // 100 = 10%, and an amplitude is (120 - 100) / 200 = 10%. Rows without a record get a default
  // that depends on the field: 1 for the volume ratio, 0 for strength and amplitude. For price and
  // change it goes by the flag, as the two short-file cases show with 0 and 1e15.
  struct {
    const char* name;
    int field;
    bool direction;
    std::string file;
    std::vector<double> keys;
  } cases[] = {
      {"volume ratio", 13, true, Record(0, 0, {100, 20}, 11) + Record(0, 1, {100, 0.01f}, 11), {20.0, 1.0, 1.0}},
      {"strength skips its first record", 14, true,
       Record(9, 9, {1, 1}, 11) + Record(0, 0, {110, 100}, 11) + Record(0, 1, {100, 0}, 11), {0.0, 0.0, 0.0}},
      {"change % of a short file, flag set", 11, true, Record(0, 0, {110, 100}, 11), {10.0, 0.0, 0.0}},
      {"change % of a short file, flag clear", 11, false, Record(0, 0, {110, 100}, 11), {10.0, 1e15, 1e15}},
      {"a price over its divisor", 6, false, Record(0, 0, {1234}, 8) + Record(0, 1, {50}, 8), {12.34, 0.5, 1e15}},
      {"amplitude", 12, false, Record(0, 0, {120, 100, 200}, 15), {10.0, 0.0, 0.0}},
      // Floats no integer holds: a NaN base keeps the default, a huge one divides.
      {"a NaN base", 11, true, Record(0, 0, {110, std::numeric_limits<float>::quiet_NaN()}, 11), {0.0, 0.0, 0.0}},
      {"an infinite base", 11, true, Record(0, 0, {110, std::numeric_limits<float>::infinity()}, 11), {0.0, 0.0, 0.0}},
      {"a huge base", 11, true, Record(0, 0, {0, 1e30f}, 11), {-100.0, 0.0, 0.0}},
      {"a NaN amplitude base", 12, true, Record(0, 0, {1, 2, std::numeric_limits<float>::quiet_NaN()}, 15),
       {0.0, 0.0, 0.0}},
  };
  for (const auto& c : cases) {
    kxtest::WriteBytes("answer.tmp", c.file.data(), static_cast<int>(c.file.size()));
    std::vector<STKITEM> rows = Rows(3);
    // No case expects -1, so a key that was never written shows up as a mismatch.
    double keys[3] = {-1, -1, -1};
    ASSERT_TRUE(ReadRankingKeys("answer.tmp", c.field, c.direction, rows.data(), 3, keys)) << c.name;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(keys[i], c.keys[i], 1e-4) << c.name << " row " << i;
  }
  // A fast change past the float's range is kept as the largest float.
  const std::string fast = Record(0, 1, {3e38f, 1}, 11);
  // The change works out near 3e40 percent, while a float ends near 3.4e38. The record names
  // instrument 1 although the only row is instrument 0: the quote updated is the one the record
  // names.
  kxtest::WriteBytes("answer.tmp", fast.data(), static_cast<int>(fast.size()));
  double key;
  ASSERT_TRUE(ReadRankingKeys("answer.tmp", 21, true, Rows(1).data(), 1, &key));
  EXPECT_EQ(gMarkets[0]->quotes[1].fastChange, FLT_MAX);
  // A missing file has to fail before any key is written, which is why a null key array can be
  // passed here.
  EXPECT_FALSE(ReadRankingKeys("missing.tmp", 6, true, Rows(1).data(), 1, nullptr));
}

TEST_F(ListTablesTest, StrengthIsTheChangeLessTheMarketsFirstInstrumentsChange) {
  ListMarkets markets(1, {{"A1", "甲", 100, 2, Quote(1000, 1100)}, {"B1", "乙"}});
  // The first record is skipped for this field, so its odd key of market 9 does no harm. The
  // second gives (120 - 100) / 100 = 20%, less the 10% by which A1 rose from 1000 to 1100. The
  // second row has no record left and gets 0.
  const std::string file = Record(9, 9, {1, 1}, 11) + Record(0, 0, {120, 100}, 11);
  kxtest::WriteBytes("answer.tmp", file.data(), static_cast<int>(file.size()));
  double keys[2];
  ASSERT_TRUE(ReadRankingKeys("answer.tmp", 14, true, Rows(2).data(), 2, keys));
  EXPECT_NEAR(keys[0], 20.0 - 10.0, 1e-9);
  EXPECT_EQ(keys[1], 0.0);
}

TEST_F(ListTablesTest, AUserBlockOfThreeHundredGetsDefaultKeysPastTheSentKeys) {
  std::vector<kxtest::ListInstrument> instruments(300);
  for (int i = 0; i < 300; ++i) instruments[i].code = "X" + std::to_string(i);
  ListMarkets markets(1, instruments);
  std::string file;
  // Only 256 records for 300 rows. The last one holds 100 + 255 = 355, which the divisor of 100
  // turns into 3.55.
  for (int i = 0; i < 256; ++i) file += Record(0, i, {static_cast<float>(100 + i)}, 8);
  kxtest::WriteBytes("answer.tmp", file.data(), static_cast<int>(file.size()));
  std::vector<STKITEM> rows = Rows(300);
  std::vector<double> keys(300);
  // The key array is reused, so the second pass also shows that the defaults of the first are
  // overwritten.
  for (bool direction : {true, false}) {
    ASSERT_TRUE(ReadRankingKeys("answer.tmp", 6, direction, rows.data(), 300, keys.data()));
    EXPECT_NEAR(keys[255], 3.55, 1e-9);
    EXPECT_EQ(keys[256], direction ? 0.0 : 1e15);
    EXPECT_EQ(keys[299], direction ? 0.0 : 1e15);
  }
}

TEST_F(ListTablesTest, FastChangeRecordsUpdateOnlyInstrumentsInTheTable) {
  ListMarkets markets(1, {{"A1", "甲"}, {"B1", "乙"}});
  gMarkets[0]->quotes[1].fastChange = 7.5f;  // from an older answer
  // Keys follow the position of the record, not the instrument it names: the second record names
  // index 40000 and still fills keys[1]. The third names a market that is not loaded, and the last
  // one has a base of 0.
  const std::string file = Record(0, 0, {110, 100}, 11) + Record(0, 40000, {120, 100}, 11) + Record(7, 0, {1, 2}, 11) +
                           Record(0, 1, {110, 0}, 11);  // no base: a fast change of 0
  kxtest::WriteBytes("answer.tmp", file.data(), static_cast<int>(file.size()));
  std::vector<STKITEM> rows = Rows(4);
  double keys[4];
  ASSERT_TRUE(ReadRankingKeys("answer.tmp", 21, true, rows.data(), 4, keys));
  EXPECT_FLOAT_EQ(gMarkets[0]->quotes[0].fastChange, 10.0f);
  EXPECT_NEAR(keys[1], 20.0, 1e-9);  // its key counts; the quote it names does not exist
  EXPECT_EQ(keys[3], 0.0);
  // The older 7.5 is replaced by 0, so a record without a base clears the quote and does not leave
  // a stale value.
  EXPECT_EQ(gMarkets[0]->quotes[1].fastChange, 0.0f);
}

TEST_F(ListTablesTest, SchemesFromTheSettingsFile) {
  // Section TableDefN of the file becomes index N - 1 in the tables, so TableDef3 is checked as
  // [2]. Each section below breaks one rule or more, and the first is left out to show the
  // defaults.
  const UserFile settings(kUserSettingIni);
  EXPECT_TRUE(WritePrivateProfileStringA("TableDef2", "Count", "100", settings.path));
  EXPECT_TRUE(WritePrivateProfileStringA("TableDef3", "Count", "4", settings.path));
  EXPECT_TRUE(WritePrivateProfileStringA("TableDef3", "Id", "6,99,-5", settings.path));
  EXPECT_TRUE(WritePrivateProfileStringA("TableDef3", "ColWidth", "0,300,5", settings.path));
  EXPECT_TRUE(WritePrivateProfileStringA("TableDef3", "FixedCol", "9", settings.path));
  EXPECT_TRUE(WritePrivateProfileStringA("TableDef4", "Count", "0", settings.path));
  // Seventy ids, the last ones past 255 characters of the list.
  std::string manyIds = "38";
  // The first id has 2 characters and each of the other 69 adds 6 with its comma, 416 in all. The
  // id at position 63 ends in 63 % 10 = 3, hence the 10003 expected below.
  for (int j = 1; j < 70; ++j) manyIds += ",1000" + std::to_string(j % 10);
  EXPECT_TRUE(WritePrivateProfileStringA("TableDef5", "Count", "100", settings.path));
  EXPECT_TRUE(WritePrivateProfileStringA("TableDef5", "Id", manyIds.c_str(), settings.path));
  EXPECT_TRUE(WritePrivateProfileStringA("TableDef6", "Id", "", settings.path));
  EXPECT_TRUE(WritePrivateProfileStringA("TableDef7", "Count", "-2147483648", settings.path));
  EXPECT_TRUE(WritePrivateProfileStringA("TableDef7", "Id", "5,6,7", settings.path));
  // Stands for a list with its own two columns, 9 and 6. A scheme whose count is 0 takes these
  // instead of the defaults, as TableDef4 shows.
  MVCDATA_12 cell;
  cell.columnCount = 2;
  cell.columnIds[0] = 9;
  cell.columnIds[1] = 6;
  LoadColumnTables(&cell);
  const TABLEDEFS& t = *ColumnTables();
  EXPECT_EQ(t.count[0], 16);  // a fresh installation
  EXPECT_EQ(t.id[0][15], 2);
  EXPECT_EQ(t.width[0][0], 8);
  // A count past the ids: no column without an id.
  EXPECT_EQ(t.count[1], 16);
  struct {
    int j, id, width;
  } bad[] = {{0, 6, 1}, {1, 99, 20}, {2, -5, 5}};
  // Widths are brought into 1 to 20, so 0 becomes 1 and 300 becomes 20, while ids are kept as
  // read, even 99 and -5.
  for (const auto& c : bad) {
    EXPECT_EQ(t.id[2][c.j], c.id) << c.j;
    EXPECT_EQ(t.width[2][c.j], c.width) << c.j;
  }
  // The file claims 4 columns but lists 3 ids, so 3 count. The fixed columns drop from 9 to 2, one
  // less than the columns.
  EXPECT_EQ(t.count[2], 3);
  EXPECT_EQ(t.fixed[2], 2);
  EXPECT_EQ(t.count[3], 2);
  EXPECT_EQ(t.id[3][0], 9);
  EXPECT_EQ(t.count[4], 64) << "a count of 100 with 70 ids";
  EXPECT_EQ(t.id[4][0], 38);
  EXPECT_EQ(t.id[4][63], 10003) << "read whole, however long the list";
  EXPECT_EQ(t.count[5], 2) << "no ids: the list's own columns";
  EXPECT_EQ(t.id[5][1], 6);
  // A count no scheme can have costs only itself: the user's columns stay.
  EXPECT_EQ(t.count[6], 3);
  EXPECT_EQ(t.id[6][2], 7);

  // Moves the first column to the end. The width must travel with its id: ids 6, 99, -5 with
  // widths 1, 20, 5 are read back from the file as 99, -5, 6 with 20, 5, 1.
  MoveSchemeColumn(2, SchemeField(2, 0), 0, 2);
  {
    // The log lives only in this block, so it counts the file syncs of this one save.
    platform::SyncLog log;
    EXPECT_TRUE(SaveColumnTables());
    EXPECT_EQ(log.FilesSynced(), 1) << "the seven schemes in one replacement of the file";
  }
  char text[64];
  GetPrivateProfileStringA("TableDef3", "Id", "", text, sizeof text, settings.path);
  EXPECT_STREQ(text, "99,-5,6");
  GetPrivateProfileStringA("TableDef3", "ColWidth", "", text, sizeof text, settings.path);
  EXPECT_STREQ(text, "20,5,1");
}

TEST_F(ListTablesTest, PagingWrapsAndKeepsTheRowsPlaceOnThePage) {
  EXPECT_EQ(StepRow(10, 1, 11), 1);
  EXPECT_EQ(StepRow(1, -1, 11), 10);
  // With 31 grid rows and 10 visible there are 30 data rows, and full pages start at 1, 11 and 21.
  // Row 30 is 9 below top 21, so a page up puts it at 11 + 9 = 20. In the last case the current
  // row lies above the top and lands on the new top, 5 + 10 = 15.
  struct {
    PageView from;
    bool down;
    PageView to;
  } cases[] = {{{1, 3}, true, {11, 13}},   {{11, 13}, true, {21, 23}}, {{21, 23}, true, {1, 3}},
               {{1, 3}, false, {21, 23}},  {{21, 30}, false, {11, 20}}, {{5, 2}, true, {15, 15}}};
  for (const auto& c : cases) {
    const PageView to = PageRows(c.from, 10, 31, c.down);
    EXPECT_EQ(to.top, c.to.top) << c.from.top << "," << c.from.current << (c.down ? " down" : " up");
    EXPECT_EQ(to.current, c.to.current) << c.from.top << "," << c.from.current;
  }
}

TEST_F(ListTablesTest, CommodityPagingJumpsToTheMostActiveContract) {
  // The weights are 15, -1 and 100 for the cu rows, 10 and 10 for the al rows, and 2 for zn. Row 1
  // would win its group with 1800 if its fifth byte did not rule it out.
  ListMarkets markets(2, {{"cu0601", "", 1, 0, Quote(1, 1, 10, 5)},
                          {"cu062", "", 1, 0, Quote(1, 1, 900, 900)},  // a fifth byte of 2: never preferred
                          {"cu0603", "", 1, 0, Quote(1, 1, 50, 50)},
                          {"al0601", "", 1, 0, Quote(1, 1, 5, 5)},
                          {"al0602", "", 1, 0, Quote(1, 1, 5, 5)},
                          {"zn0601", "", 1, 0, Quote(1, 1, 1, 1)}});
  std::vector<STKITEM> rows = Rows(6);
  // From row 5 down the search wraps to the cu group and picks row 2. The al tie goes to row 3
  // when entered from above and to row 4 when entered from below. From row 0 up it wraps to row 5.
  struct {
    int current;
    bool down;
    int target;
  } cases[] = {{0, true, 3}, {3, true, 5}, {5, true, 2}, {5, false, 4}, {0, false, 5}};
  for (const auto& c : cases)
    EXPECT_EQ(JumpCommodity(rows.data(), 6, c.current, c.down).target, c.target) << c.current << (c.down ? " down" : " up");
}

// The header names fields 2 and 8 by the type of the block's market before
// its origin: a user block of a futures market titles them as futures do.
TEST_F(ListTablesTest, HeaderTitlesGoByTheBlocksMarketTypeBeforeItsOrigin) {
  // The market in each case below is an index into this table, not a type: index 0 has type 2,
  // index 1 type 7 and index 2 type 1.
  ListMarkets markets({{2, {{"cu0601", ""}}}, {7, {{"TF01", ""}}}, {1, {{"600000", ""}}}});
  struct Case {
    bool block;
    BYTE origin;
    WORD market;
    const char* prevClose;
    const char* amount;
  };
  for (const Case& c : {Case{true, kBlockUser, 0, "昨结算", "持仓量"}, Case{true, kBlockPreset, 1, "昨收", "持仓量"},
                        Case{true, kBlockUser, 2, "昨收/昨结", "额/仓"}, Case{true, kBlockMarket, 2, "昨收", "成交金额"},
                        Case{true, kBlockMarket, 0, "昨结算", "持仓量"}, Case{false, 0, 0, "昨收", "成交金额"}}) {
    BLOCKINFO info{};
    info.origin = c.origin;
    info.market = c.market;
    // A case without a block passes null, for which the titles 昨收 and 成交金额 are expected.
    const BLOCKINFO* block = c.block ? &info : nullptr;
    EXPECT_STREQ(HeaderColumnTitle(2, block), c.prevClose) << int(c.origin) << " " << c.market;
    EXPECT_STREQ(HeaderColumnTitle(8, block), c.amount) << int(c.origin) << " " << c.market;
    // Field 0 has the same title whatever the block is, so it is checked in every case.
    EXPECT_STREQ(HeaderColumnTitle(0, block), QuoteColumnTitles[0]);
  }
}

// The editor's up-downs step the selected column's width within 1-20 and
// the fixed columns within 0-5, into the scheme being edited.
TEST_F(ListTablesTest, TheColumnEditorsUpDownsStepWidthAndFixedColumns) {
  LoadColumnTables(nullptr);
  TAdjTitle editor(nullptr);
  editor.ShowScheme(0);
  ADJSCHEME& scheme = editor.Schemes[0];
  // The fixed columns must stay below the column count, so a shorter scheme could stop the steps
  // before the limit of 5 that is tested here.
  ASSERT_GT(scheme.count, 6);
  EXPECT_EQ(editor.UpDown1->Associate(), editor.Edit1);
  EXPECT_EQ(editor.UpDown2->Associate(), editor.Edit2);
  const int width = scheme.widths[0];
  // The first step must have room to widen the column; at the maximum the check for width + 1
  // could not hold.
  ASSERT_LT(width, kColumnWidthMax);
  editor.UpDown1->Step(btNext);
  EXPECT_EQ(scheme.widths[0], width + 1);
  // More steps than the range is wide, so the value has to stop at its limit whatever width it
  // began with.
  for (int i = 0; i < 30; ++i) editor.UpDown1->Step(btNext);
  EXPECT_EQ(scheme.widths[0], kColumnWidthMax);
  for (int i = 0; i < 10; ++i) editor.UpDown2->Step(btNext);
  EXPECT_EQ(scheme.fixed, 5);
  for (int i = 0; i < 10; ++i) editor.UpDown2->Step(btPrev);
  EXPECT_EQ(scheme.fixed, 0);
}

// The labels of the name edit, the two number boxes and the note show on
// every sheet, not hidden under the page control.
TEST_F(ListTablesTest, TheColumnEditorsBoxesAreLabelledOnEverySheet) {
  LoadColumnTables(nullptr);
  TAdjTitle editor(nullptr);
  editor.Show();
  // The first and the last of the seven sheets.
  for (int sheet : {0, 6}) {
    editor.ShowScheme(sheet);
    // The shot is taken from the window, so the labels must have been painted before it is
    // grabbed.
    ASSERT_TRUE(platform::testing::PumpUntilPainted(editor.Handle()));
    const platform::testing::WindowImage shot = platform::testing::GrabWindowShot(editor.Handle());
    // Ink in the 70 pixels left of a box, on its rows.
    auto inkLeftOf = [&](TControl* box) {
      int ink = 0;
      // One pixel at the left edge of the strip is taken as the background, and each pixel that
      // differs from it counts as ink. This needs the spot to be free of label text.
      const COLORREF paper = shot.Pixel(box->Left() - 72, box->Top() + 1);
      for (int y = box->Top(); y < box->Top() + box->Height(); ++y)
        for (int x = box->Left() - 72; x < box->Left() - 2; ++x) ink += shot.Pixel(x, y) != paper;
      return ink;
    };
    // Asking for more than 20 differing pixels keeps a few stray ones from passing as a label.
    EXPECT_GT(inkLeftOf(editor.Edit1), 20) << "column width, sheet " << sheet;
    EXPECT_GT(inkLeftOf(editor.Edit2), 20) << "fixed columns, sheet " << sheet;
    EXPECT_GT(inkLeftOf(editor.Edit4), 20) << "scheme name, sheet " << sheet;
  }
}

TEST_F(ListTablesTest, SchemeNamesAreCutOnACharacterBoundary) {
  // The names kept here are at most 8 bytes long, with two bytes for each Chinese character.
  // "ab方案一" fills 2 + 6 = 8. "abc方案" stops at 7, because the next character would need bytes 8 and
  // 9 and half of it must not be kept.
  struct {
    const char* text;
    const char* kept;
  } cases[] = {{"方案一二三四五", "方案一二"}, {"ab方案一二", "ab方案一"}, {"abc方案一二", "abc方案"}, {"短", "短"}};
  for (const auto& c : cases) {
    char out[16];
    CutGbk(c.text, kSchemeNameBytes, out, sizeof out);
    EXPECT_STREQ(out, c.kept) << c.text;
  }
}

// A scheme's name is what the settings file gives back: without blanks at its
// ends; blanks only leave the name as it was.
TEST_F(ListTablesTest, ASchemeNameIsKeptWithoutBlanksAtItsEnds) {
  LoadColumnTables(nullptr);
  TAdjTitle editor(nullptr);
  editor.ShowScheme(0);
  // The cases share one editor and their order matters: the name expected after typing only blanks
  // is the one left by the case before it.
  const struct {
    const char* typed;
    const char* name;
  } cases[] = {{" 自选 ", "自选"}, {"   ", "自选"}, {"\t期货", "期货"}};
  for (const auto& c : cases) {
    editor.Edit4->SetText(c.typed);
    EXPECT_STREQ(editor.Schemes[0].name, c.name) << c.typed;
    // The tab has to show the trimmed name as well, not the text as typed.
    EXPECT_EQ(editor.Sheets[0]->Caption(), c.name) << c.typed;
  }
}

// The longest names the name box takes, typed: the character past the box's
// bytes is refused whole, and the name shows whole on its tab, in the
// settings file and on the tab of the next editor, which reads it back.
TEST_F(ListTablesTest, TheLongestSchemeNamesAreKeptWhole) {
  const UserFile settings(kUserSettingIni);
  for (const auto& name : platform::testing::LongestNames(kSchemeNameBytes)) {
    LoadColumnTables(nullptr);
    {
      // The inner block ends this editor before the next one is made, so the second cannot take
      // the name from the first one's controls.
      TAdjTitle editor(nullptr);
      editor.Show();
      editor.ShowScheme(1);
      editor.Edit4->SetFocus();
      // With the old name selected, the first character typed replaces it; otherwise the new text
      // would join the old and reach the byte limit too early.
      editor.Edit4->SelectAll();
      platform::testing::TypeText(editor.Edit4->Handle(), name.typed.c_str());
      // Lets the typed input be handled before the box and the tab are read.
      EXPECT_TRUE(platform::testing::PumpUntilIdle());
      EXPECT_EQ(editor.Edit4->Text(), name.kept);
      EXPECT_EQ(editor.Sheets[1]->Caption(), name.kept);
      EXPECT_TRUE(editor.StoreSchemes());
    }
    char stored[64];
    // Sheet 1 is stored in section TableDef2, since the sections count from 1.
    GetPrivateProfileStringA("TableDef2", "Name", "", stored, sizeof stored, settings.path);
    EXPECT_EQ(std::string(stored), name.kept);
    TAdjTitle next(nullptr);
    next.Show();
    EXPECT_EQ(next.Sheets[1]->Caption(), name.kept);
    next.ShowScheme(1);
    EXPECT_EQ(next.Edit4->Text(), name.kept);
  }
}

// OK in the editor writes the scheme names at once. A settings file that
// cannot take them (here a folder stands in its place) is said so; the
// columns still hold for the run.
TEST_F(ListTablesTest, SchemeNamesThatCannotBeWrittenAreReported) {
  const UserFile settings(kUserSettingIni);
  LoadColumnTables(nullptr);
  // The writable pass comes first, because the second puts a folder at the path and no file can be
  // written there afterwards.
  for (bool writable : {true, false}) {
    SCOPED_TRACE(writable ? "writable" : "a folder in place of the file");
    if (!writable) {
      (void)DeleteFileA(settings.path);  // may be absent
      // A folder cannot be created while a file of the same name exists, so the file left by the
      // first pass is deleted before this.
      ASSERT_TRUE(CreateDirectoryA(settings.path, nullptr));
    }
    // Emptied on each pass, so that only the boxes of this run of the editor are counted.
    boxes.clear();
    // The helper drops the column at index 15, so the scheme needs its 16 columns again; the first
    // pass leaves 15.
    ColumnTables()->count[0] = 16;
    // True is expected on both passes: the result tells that the columns changed, not that they
    // were saved.
    EXPECT_TRUE(kxtest::RunColumnEditorDroppingTheLastColumn());
    EXPECT_EQ(ColumnTables()->count[0], 15) << "the columns hold for the run";
    char name[16];
    GetPrivateProfileStringA("TableDef1", "Name", "", name, sizeof name, settings.path);
    if (writable) {
      EXPECT_TRUE(boxes.empty());
      EXPECT_STREQ(name, "自选");
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, "设置文件无法写入，栏目方案（名称和栏目）没有保存，修改只在本次运行中有效。  ");
      EXPECT_EQ(boxes[0].caption, "错误");
    }
  }
  (void)RemoveDirectoryA(settings.path);  // may be absent
}

}  // namespace
