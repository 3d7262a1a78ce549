// The records every view carries and the defaults of new views and cells.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "marketdata/cache/data_io.h"
#include "marketdata/cache/tests/installation_tree.h"
#include "shell/entry/block_catalogue.h"
#include "shell/entry/indicator_lookup.h"
#include "shell/view/defaults.h"

namespace {

using kxtest::MakeMarket;

// Kinds as the expectations below use them: 2 can head the main graph, 1 is laid over it, 0 takes
// a pane of its own. NONE is left out on purpose to serve as an unknown name.
const std::map<std::string, int> kIndicators = {{"K", 2},   {"KDJ2", 2}, {"MA", 1},   {"BOLL", 1}, {"VOL", 0},
                                                {"MACD", 0}, {"RSI", 0},  {"KDJ", 0},  {"WR", 0},   {"CCI", 0},
                                                {"DMI", 0},  {"OBV", 0}};

// Unknown names give -1, which differs from the valid kind 0. The name must not be null, since the
// lookup builds a string from it.
int FakeStore(const char* name) {
  auto it = kIndicators.find(name);
  return it == kIndicators.end() ? -1 : it->second;
}

class ViewRecordsTest : public kxtest::InstallationTree {
 protected:
  // The lookup is a global, so it is installed for each test and taken away again in TearDown.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(InstallationTree::SetUp());
    gIndicatorKindLookup = FakeStore;
  }
  // Globals are reset so that the next test starts without blocks. Deleting a null group is
  // harmless, which covers the tests that never call LoadBlocks. The group goes before the base
  // class clears up the installation.
  void TearDown() override {
    delete gBlockGroup;
    gBlockGroup = nullptr;
    gIndicatorKindLookup = nullptr;
    InstallationTree::TearDown();
  }
  // Two markets; the first has a class without instruments.
  void LoadBlocks() {
    MKINFO shfe = MakeMarket(2, "shfe", "shf", 8, 10, {{{{540, 900}}, 500}, {{{540, 900}}, 500}});
    MKINFO dce = MakeMarket(2, "dce", "dce", 8, 10, {{{{540, 900}}, 500}});
    // The names are set before WriteMkInfo stores the records, because the tests later find blocks
    // by these market and class names.
    strcpy(shfe.name, "上海期货");
    strcpy(shfe.classes[0].name, "有色");
    strcpy(shfe.classes[1].name, "空类");
    strcpy(dce.name, "大连商品");
    strcpy(dce.classes[0].name, "农产品");
    kxtest::WriteMkInfo({shfe, dce});
    kxtest::WriteNameTable(shfe, {{"cu01", "", 0}, {"al01", "", 0}});
    kxtest::WriteNameTable(dce, {{"m01", "", 0}});
    ASSERT_EQ(LoadMarkets(true, nullptr), 1);
    // Built only after the markets are loaded; TearDown deletes it.
    gBlockGroup = new TBlockGroup;
  }
  static void SetSysBlocks(const char* value) {
    EXPECT_TRUE(WritePrivateProfileStringA("PARAMETER", "SysBlocks", value, "..\\CFG\\SETTING.INI"));
  }
  // A null value removes the key, which is how the cases below reach the built-in defaults. An
  // empty string leaves the key present with no text, and that can give another result.
  static void SetUi(const char* key, const char* value) {
    EXPECT_TRUE(WritePrivateProfileStringA("UI", key, value, "..\\cfg\\user\\defui.ini"));
  }
  // The name must belong to an existing block, as the result is dereferenced unchecked; call
  // LoadBlocks first.
  static int BlockId(const char* name) { return gBlockGroup->FindBlockByName(name)->blockId; }
  static std::vector<std::string> Panes(const VIEW_ATTR_12& r) {
    std::vector<std::string> names;
    // The second bound keeps the loop inside the array even if the count is wrong.
    for (DWORD i = 0; i < r.paneCount && i < kMaxPanes; ++i) names.push_back(r.paneIndicators[i]);
    return names;
  }
};

// Tabs and instrument follow different rules: a known block without members still gets a tab, but
// the instrument and current block come from the first one that has members.
TEST_F(ViewRecordsTest, TheDefaultInstrumentComesFromTheFirstListedBlockWithMembers) {
  LoadBlocks();
  // The third row shows the difference: the empty class stays as the first tab while the
  // instrument comes from the second name. Unknown names get no tab, and the double space in the
  // last row adds no empty one.
  const struct {
    const char* sysBlocks;
    int market, index;
    const char* currentBlock;
    std::vector<const char*> tabs;
  } cases[] = {
      {"ab 大连商品", 1, 0, "大连商品", {"大连商品"}},
      {"无此板块 大连商品", 1, 0, "大连商品", {"大连商品"}},
      {"空类 上海期货", 0, 0, "上海期货", {"空类", "上海期货"}},
      {"大连商品  上海期货", 1, 0, "大连商品", {"大连商品", "上海期货"}},
  };
  for (const auto& c : cases) {
    SetSysBlocks(c.sysBlocks);
    VIEW_ATTR_12 record;
    EXPECT_EQ(SetViewAttrDefaults(VIEW_KIND_REPORT, &record), 1);
    EXPECT_EQ(record.instrument.market, c.market) << c.sysBlocks;
    EXPECT_EQ(record.instrument.index, c.index) << c.sysBlocks;
    EXPECT_EQ(static_cast<int>(record.currentBlock), BlockId(c.currentBlock)) << c.sysBlocks;
    ASSERT_EQ(record.blockTabCount, c.tabs.size()) << c.sysBlocks;
    for (size_t i = 0; i < c.tabs.size(); ++i) EXPECT_EQ(record.blockIds[i], BlockId(c.tabs[i])) << c.sysBlocks;
  }
}

// LoadBlocks is not called, so the block group is null. The quote list still gets one tab, with id
// 0, rather than none.
TEST_F(ViewRecordsTest, WithoutBlocksTheInstrumentStaysZeroAndAQuoteListHasOneTab) {
  VIEW_ATTR_12 record;
  EXPECT_EQ(SetViewAttrDefaults(VIEW_KIND_REPORT, &record), 1);
  EXPECT_EQ(record.instrument.market, 0);
  EXPECT_EQ(record.instrument.index, 0);
  EXPECT_EQ(record.currentBlock, 0u);
  EXPECT_EQ(record.blockTabCount, 1u);
  EXPECT_EQ(record.blockIds[0], 0);
  EXPECT_EQ(record.columnCount, 16u);
  EXPECT_EQ(record.periodN, -1);
  EXPECT_EQ(record.fontStep, 1);
  // The order matters as well as the set, as these bytes are compared position by position with
  // the record's columns.
  const BYTE columns[] = {0, 1, 6, 24, 25, 26, 28, 29, 7, 10, 8, 30, 3, 4, 5, 11};
  EXPECT_EQ(std::memcmp(record.columnIds, columns, sizeof columns), 0);
}

TEST_F(ViewRecordsTest, KLineDefaultsKeepOnlyUsableIndicatorNames) {
  // Row two passes over MA, which has kind 1, and takes K. Row three trims blanks and drops the
  // empty, unknown and overlay names. Row four falls back to K and cuts seven sub graphs to five,
  // six panes in all. An empty SubGraph gives no sub panes, while a missing one gives VOL and
  // MACD.
  const struct {
    const char* mainGraph;
    const char* subGraph;
    std::vector<std::string> panes;
  } cases[] = {
      {nullptr, nullptr, {"K", "VOL", "MACD"}},
      {"MA,K", "VOL", {"K", "VOL"}},
      {" KDJ2 ,MA", "VOL,,NONE,MA, RSI ", {"KDJ2", "VOL", "RSI"}},
      {"", "VOL,MACD,RSI,KDJ,WR,CCI,DMI", {"K", "VOL", "MACD", "RSI", "KDJ", "WR"}},
      {"K", "", {"K"}},
  };
  for (const auto& c : cases) {
    SetUi("MainGraph", c.mainGraph);
    SetUi("SubGraph", c.subGraph);
    VIEW_ATTR_12 record;
    SetViewAttrDefaults(VIEW_KIND_KLINE, &record);
    EXPECT_EQ(Panes(record), c.panes) << (c.mainGraph ? c.mainGraph : "-") << " / " << (c.subGraph ? c.subGraph : "-");
    EXPECT_EQ(record.period, 8);
    EXPECT_EQ(record.periodN, 1);
  }
  // 264 is expected to come out as period 8, its remainder modulo 256.
  SetUi("DefCycle", "264");
  VIEW_ATTR_12 record;
  SetViewAttrDefaults(VIEW_KIND_KLINE, &record);
  EXPECT_EQ(record.period, 8);
}

TEST_F(ViewRecordsTest, AnEmptyIndicatorStoreGivesKAndOnePane) {
  // With no lookup, no name can be classified: VOL and MACD, present in the default case above,
  // drop out, while K stays.
  gIndicatorKindLookup = nullptr;
  VIEW_ATTR_12 record;
  SetViewAttrDefaults(VIEW_KIND_KLINE, &record);
  EXPECT_EQ(Panes(record), std::vector<std::string>{"K"});
}

TEST_F(ViewRecordsTest, DetailItemsParseUpToTheFirstItemThatIsNotANumber) {
  // Numbers follow C notation: 0x10 is 16 and 010 is 8. 300 does not fit a byte and keeps 300 -
  // 256 = 44. The x ends the list, so the 7 after it is not taken.
  const struct {
    const char* text;
    std::vector<int> items;
  } cases[] = {
      {nullptr, {31, 30, 29, 28, 27, 17, 18, 19, 20, 21, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 0}},
      {"5,0x10,x,7", {5, 16}},
      {"010,300", {8, 44}},
  };
  for (const auto& c : cases) {
    SetUi("DetailItem", c.text);
    SetUi("Property", "1028");
    // The constructor alone reads both settings, as SetViewAttrDefaults is not called here; the
    // record must therefore be created after the SetUi calls.
    VIEW_ATTR_12 record;
    // Copied into integers so that a failure prints numbers, not characters.
    std::vector<int> items(c.items.size());
    for (size_t i = 0; i < items.size(); ++i) items[i] = record.detailItems[i];
    EXPECT_EQ(items, c.items) << (c.text ? c.text : "-");
    for (size_t i = c.items.size(); i < kDetailItems; ++i) EXPECT_EQ(record.detailItems[i], 0);
    EXPECT_EQ(record.displayOptions, 1028u);
  }
}

// A return of 0 does not mean an untouched record: kind, instrument, current block, display
// options and detail items are filled all the same, and only the parts that depend on the kind,
// such as columns, stay empty.
TEST_F(ViewRecordsTest, KindsOutsideTheTableFillOnlyTheCommonFields) {
  LoadBlocks();
  SetSysBlocks("大连商品");
  SetUi("Property", "4");
  for (int kind : {0, 8194, 1}) {
    VIEW_ATTR_12 record;
    EXPECT_EQ(SetViewAttrDefaults(kind, &record), 0) << kind;
    EXPECT_EQ(record.kind, kind);
    EXPECT_EQ(record.instrument.market, 1);
    EXPECT_EQ(static_cast<int>(record.currentBlock), BlockId("大连商品"));
    EXPECT_EQ(record.displayOptions, 4u);
    EXPECT_EQ(record.detailItems[0], 31);
    EXPECT_EQ(record.columnCount, 0u);
  }
  VIEW_ATTR_12 ranking;
  EXPECT_EQ(SetViewAttrDefaults(VIEW_KIND_RANKING, &ranking), 1);
  EXPECT_EQ(ranking.blockTabCount, 1u);
  EXPECT_EQ(ranking.blockIds[0], 11);
}

TEST_F(ViewRecordsTest, CellDataStartsWithEveryByteKnown) {
  alignas(MVCDATA_12) unsigned char storage[sizeof(MVCDATA_12)];
  // Any byte the constructor leaves alone keeps 0xAB and shows up in the checks below. The storage
  // is aligned for the type because the object is built in place on it.
  std::memset(storage, 0xAB, sizeof storage);
  auto* data = new (storage) MVCDATA_12;
  EXPECT_TRUE(IsOverlayEnd(data->overlayInstruments[0]));
  const BYTE end[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  // Checks the stored bytes besides the helper's verdict, since the marker is part of the record's
  // layout.
  EXPECT_EQ(std::memcmp(&data->overlayInstruments[0], end, 4), 0);
  for (int pane = 0; pane < kMaxPanes; ++pane) {
    EXPECT_TRUE(IsNoneValue(data->refLines[pane][0].value));
    EXPECT_TRUE(IsNoneValue(data->paneParams[pane][0]));
  }
  for (int overlay = 0; overlay < kOverlayIndicators; ++overlay) EXPECT_TRUE(IsNoneValue(data->overlayParams[overlay][0]));
  EXPECT_EQ(data->detailItems[0], 31);
  // Sampled offsets in the raw storage, read as bytes so that gaps between fields can be checked
  // too; each must have been zeroed.
  for (size_t at : {size_t{444 + 4}, size_t{3832}, size_t{4087}, size_t{4088 + 26}, size_t{4124}, size_t{4127}})
    EXPECT_EQ(storage[at], 0) << at;
}

// The first name belongs to the main graph itself, so MainGraph "K" gives no overlays. From the
// names after it only kind 1 is kept: VOL is kind 0 and NONE is unknown, which leaves MA and BOLL.
TEST_F(ViewRecordsTest, ANewCellTakesOverlayIndicatorsAfterTheFirstMainGraphName) {
  const struct {
    const char* mainGraph;
    std::vector<std::string> overlays;
  } cases[] = {{nullptr, {"MA"}}, {"K", {}}, {"K,MA,VOL, BOLL ,NONE", {"MA", "BOLL"}}};
  for (const auto& c : cases) {
    SetUi("MainGraph", c.mainGraph);
    MVCDATA_12 data;
    FillNewCellData(data);
    std::vector<std::string> overlays;
    // Unused slots hold empty names and are skipped.
    for (const auto& name : data.overlayIndicators)
      if (name[0]) overlays.push_back(name);
    EXPECT_EQ(overlays, c.overlays) << (c.mainGraph ? c.mainGraph : "-");
    EXPECT_EQ(data.trendPaneCount, 2u);
    EXPECT_EQ(data.infoVisible, 1);
    EXPECT_EQ(data.columnCount, 16u);
  }
}

}  // namespace
