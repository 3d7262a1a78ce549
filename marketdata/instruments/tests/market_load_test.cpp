/*
 * Tests the loading of markets from files on disk, the failures on the way, and the lookups over
 * the result. Cases write their files first and then construct either a TDataIO, whose constructor
 * performs the whole load, or a single TMarketData. Load messages reach the window of
 * MarketLoadTest and collect in gProgress. Destroying the TDataIO frees the markets and writes
 * quotes back, so gMarkets is checked inside its scope and the files after it. LoadedMarketsTest
 * keeps one load open for a whole case, and FakeSource takes the place of a request client.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "foundation/containers/guarded_heap.h"
#include "marketdata/cache/data_io.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/cache/tests/installation_tree.h"
#include "platform/testing/process/sync_log.h"

namespace {

using kxtest::FuturesMarkets;
using kxtest::Instrument;
using kxtest::MarketFile;
using kxtest::Numbered;
using kxtest::ReadBytes;
using kxtest::WriteBytes;
using kxtest::WriteMkInfo;
using kxtest::WriteNameTable;

// Entries are {message, {wParam, lParam}} in order of arrival, so a whole run can be compared with
// one expected list.
std::vector<std::pair<UINT, std::pair<WPARAM, LPARAM>>> gProgress;

// Recorded messages are passed on like the others. Window creation depends on this default
// handling: answering WM_NCCREATE with 0 would make CreateWindowExA fail.
LRESULT CALLBACK RecordProgress(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg >= WM_MARKET_LOAD_FAILED && msg <= WM_MARKET_LOAD_DONE) gProgress.push_back({msg, {wParam, lParam}});
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class MarketLoadTest : public kxtest::InstallationTree {
 protected:
  void SetUp() override {
    // A fatal failure in the base set-up ends only that function; the macro makes this one return
    // as well.
    ASSERT_NO_FATAL_FAILURE(InstallationTree::SetUp());
    gProgress.clear();
    // The static initialiser registers the window class once per process. A second registration
    // under the same name would return 0 and fail the next case.
    static const ATOM registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = RecordProgress;
      wc.lpszClassName = "KxMarketLoadProgress";
      return RegisterClassA(&wc);
    }();
    ASSERT_NE(registered, 0);
    progress_ = CreateWindowExA(0, "KxMarketLoadProgress", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(progress_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(progress_);
    // Lifts an allocation limit that a case may have left on by returning early, before the base
    // tear-down runs.
    SetHeapFailAfter(-1);
    InstallationTree::TearDown();
  }

  // The three futures markets with `perMarket` instruments each.
  std::vector<MKINFO> WriteFuturesMarkets(int perMarket = 10) {
    std::vector<MKINFO> markets = FuturesMarkets();
    WriteMkInfo(markets);
    for (const MKINFO& m : markets) WriteNameTable(m, Numbered(m.extension, perMarket));
    return markets;
  }

  HWND progress_ = nullptr;
};

// Two records and 100 stray bytes count as 2, a file one byte short of a record as 0, and 50
// records as 48. Finding no record is still a success; a missing file returns 0.
TEST_F(MarketLoadTest, DescriptionCountComesFromWholeRecordsUpTo48) {
  const MKINFO one = FuturesMarkets()[0];
  struct Case {
    int records;
    size_t strayBytes;
    int expected;
  };
  const Case cases[] = {{2, 100, 2}, {0, kMkInfoSize - 1, 0}, {50, 0, 48}};
  for (const Case& c : cases) {
    WriteMkInfo(std::vector<MKINFO>(static_cast<size_t>(c.records), one), c.strayBytes);
    ASSERT_EQ(LoadMarketDescriptions(), 1);
    EXPECT_EQ(gMarketCount, c.expected) << c.records << " records";
  }
  (void)DeleteFileA("..\\cfg\\mkinfo.cfg");  // may be absent
  EXPECT_EQ(LoadMarketDescriptions(), 0);
}

TEST_F(MarketLoadTest, OversizedClassAndSessionCountsAreClamped) {
  MKINFO wild = FuturesMarkets()[0];
  wild.classCount = 200;
  for (MKCLASS& cls : wild.classes) cls.sessionCount = 9;
  wild.classes[0].openTimes[0] = 0;  // a fifth session would make the day longer
  WriteMkInfo({wild});
  ASSERT_EQ(LoadMarketDescriptions(), 1);
  const WORD loadedClasses = gMarketInfos[0].classCount;  // packed fields are copied out before comparing
  EXPECT_EQ(loadedClasses, kMaxClasses);
  EXPECT_EQ(gMarketInfos[0].classes[14].sessionCount, kMaxSessions);

  // The constructor gets the unclamped description, so it has to cap its own copy, whatever the
  // load did to gMarketInfos.
  TMarketData market(0, wild);
  const WORD classes = market.description.classCount;
  EXPECT_EQ(classes, kMaxClasses);
  // One term for each of the four sessions that survive the clamp, 465 minutes in all.
  EXPECT_EQ(market.MinutesPerDay(0), 240 + 75 + 60 + 90);
}

// No whole record means no market, yet the load is good: the state is 0, the first-load flag is
// cleared, and the done message comes without any progress before it.
TEST_F(MarketLoadTest, EmptyDescriptionFileIsASuccessfulEmptyLoad) {
  WriteMkInfo({}, kMkInfoSize - 1);
  TDataIO io(progress_);
  EXPECT_EQ(gDataLoadState, 0);
  EXPECT_EQ(gMarketCount, 0);
  EXPECT_EQ(gFirstDataLoad, 0);
  ASSERT_EQ(gProgress.size(), 1u);
  EXPECT_EQ(gProgress[0].first, WM_MARKET_LOAD_DONE);
}

TEST_F(MarketLoadTest, LoadReportsEachMarketThenDone) {
  WriteFuturesMarkets();
  {
    TDataIO io(progress_);
    EXPECT_EQ(gDataLoadState, 0);
    EXPECT_EQ(gFirstDataLoad, 0);
    // Progress carries the number of markets in wParam and the market's number in lParam; the done
    // message carries zeros.
    const decltype(gProgress) expected = {{WM_MARKET_LOAD_PROGRESS, {3, 0}},
                                          {WM_MARKET_LOAD_PROGRESS, {3, 1}},
                                          {WM_MARKET_LOAD_PROGRESS, {3, 2}},
                                          {WM_MARKET_LOAD_DONE, {0, 0}}};
    EXPECT_EQ(gProgress, expected);
    for (int m = 0; m < 3; ++m) ASSERT_NE(gMarkets[m], nullptr);
    EXPECT_EQ(gMarkets[2]->count, 10);
  }
  // Leaving the block destroyed io, which empties the slots.
  for (TMarketData* slot : gMarkets) EXPECT_EQ(slot, nullptr);
  EXPECT_TRUE(boxes.empty());
}

// The load stops at market 1, whose name table is gone: market 0 stays loaded, the object of
// market 1 exists without its tables, and market 2 is never made. The first-load flag is still 1.
TEST_F(MarketLoadTest, OfflineWithoutNameTableFailsAndKeepsTheQuoteFile) {
  const std::vector<MKINFO> markets = WriteFuturesMarkets();
  (void)DeleteFileA(MarketFile(markets[1], "nametbl").c_str());  // may be absent
  // Three records filled with 0x11, a pattern that a file written from empty tables would not
  // reproduce.
  const std::string quotes(3 * kStkRealSize, '\x11');
  WriteBytes(MarketFile(markets[1], "real"), quotes.data(), quotes.size());
  {
    TDataIO io(progress_);
    EXPECT_EQ(gDataLoadState, -1);
    EXPECT_EQ(gFirstDataLoad, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_STREQ(boxes[0].text.c_str(), "市场信息不存在，不能脱机浏览。请连接服务器查看。  ");
    EXPECT_STREQ(boxes[0].caption.c_str(), "错误");
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(gProgress.back().first, WM_MARKET_LOAD_FAILED);
    EXPECT_NE(gMarkets[0], nullptr);
    EXPECT_NE(gMarkets[1], nullptr);
    EXPECT_EQ(gMarkets[2], nullptr);
  }
  // A market whose tables never loaded has no quotes to write back.
  EXPECT_EQ(ReadBytes(MarketFile(markets[1], "real")), quotes);
}

TEST_F(MarketLoadTest, TablesThatCannotBeAllocatedFailTheLoad) {
  WriteFuturesMarkets();
  // The name, quote and recent-price tables of market 0 succeed, the info table fails.
  SetHeapFailAfter(3);
  TDataIO io(progress_);
  // Lifted right after the load, because the assertions below allocate memory too.
  SetHeapFailAfter(-1);
  EXPECT_EQ(gDataLoadState, -1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_STREQ(boxes[0].text.c_str(), "内存不足，初始化失败。  ");
  EXPECT_STREQ(boxes[0].caption.c_str(), "错误");
  const decltype(gProgress) expected = {{WM_MARKET_LOAD_FAILED, {0, 0}}};
  EXPECT_EQ(gProgress, expected);
  // Unlike a missing name table, a failed allocation leaves no object in the slot.
  EXPECT_EQ(gMarkets[0], nullptr);
}

// Folder and extension are judged by characters, not bytes: an extension ending in the lone lead
// byte 0xB0 is refused, while one ending in the pair 0xB0 0xA1 loads. An empty folder name is
// refused, but an empty extension is accepted.
TEST_F(MarketLoadTest, OnlyFolderNamesThatCouldLeaveTheMarketFolderAreRefused) {
  struct Case {
    const char* directory;
    const char* extension;
    bool loads;
  };
  const Case cases[] = {
      {"..\\..\\x", "dce", false}, {"..", "dce", false},       {"c:x", "dce", false},  {"", "dce", false},
      {"a\x01", "dce", false},       {"/", "dce", false},        {"\\", "dce", false},   {"DCE", "..\\..\\x", false},
      {"DCE", "a/b", false},         {"DCE", "..", false},
      // A folder ending in the first byte of a double-byte character would join the separator after it.
      {"ab\x81", "dce", false},      {"\xA1", "dce", false},     {"DCE", "d\xB0", false},
      {"DCE", "", true},             {"沪金", "dce", true},       {"\xB0\xA1x", "d\xB0\xA1", true},
  };
  for (const Case& c : cases) {
    std::vector<MKINFO> markets = WriteFuturesMarkets();
    // Only market 1 is altered, so market 0 loads in each case and the refusal comes at the second
    // market.
    MKINFO& crafted = markets[1];
    std::memset(crafted.directory, 0, sizeof crafted.directory);
    std::memset(crafted.extension, 0, sizeof crafted.extension);
    std::strncpy(crafted.directory, c.directory, sizeof crafted.directory);
    std::strncpy(crafted.extension, c.extension, sizeof crafted.extension);
    // The tables on disk were written under the former names, so a crafted name that should load
    // needs a table of its own.
    if (c.loads) WriteNameTable(crafted, Numbered("k", 4));
    WriteMkInfo(markets);
    // Both logs live as long as the test, so they are emptied for each case; otherwise the box
    // count of 1 would fail at the second refusal.
    boxes.clear();
    gProgress.clear();
    TDataIO io(progress_);
    const std::string label = std::string(c.directory) + " / " + c.extension;
    EXPECT_NE(gMarkets[0], nullptr);
    if (c.loads) {
      EXPECT_EQ(gDataLoadState, 0) << label;
      EXPECT_TRUE(boxes.empty()) << label;
      ASSERT_NE(gMarkets[1], nullptr) << label;
      EXPECT_EQ(gMarkets[1]->count, 4) << label;
      continue;
    }
    EXPECT_EQ(gDataLoadState, -1) << label;
    ASSERT_EQ(boxes.size(), 1u) << label;
    EXPECT_STREQ(boxes[0].text.c_str(), "市场配置文件有误，初始化失败。  ") << label;
    EXPECT_STREQ(boxes[0].caption.c_str(), "错误");
    EXPECT_EQ(gProgress.back().first, WM_MARKET_LOAD_FAILED) << label;
    EXPECT_EQ(gMarkets[1], nullptr) << label;
  }
}

TEST_F(MarketLoadTest, NameTableIsCutToCapacityAndTidied) {
  MKINFO small = FuturesMarkets(80)[1];  // two classes
  std::vector<Instrument> instruments = Numbered("m", 100);
  // Gives the tidying something to do: trailing blanks in code and name, and a class the market
  // does not have. Class 9 becomes 1, the last of two.
  instruments[3] = {"cu88 ", "铜  ", 9};
  WriteNameTable(small, instruments);
  TMarketData market(1, small);
  market.ReadNameTable();
  ASSERT_EQ(market.count, 80);
  for (int i = 0; i < market.count; ++i) {
    ASSERT_EQ(market.names[i].index, i);
    ASSERT_EQ(market.names[i].market, 1);
  }
  EXPECT_STREQ(market.names[3].code, "cu88");
  EXPECT_STREQ(market.names[3].name, "铜");
  EXPECT_EQ(market.names[3].cls, 1);  // class 9 of a two-class market
  // Lookup ignores letter case but wants the whole code: "cu8" does not find "cu88".
  EXPECT_EQ(market.FindInstrumentIndex("CU88"), 3);
  EXPECT_EQ(market.FindInstrumentIndex("cu8"), -1);
  EXPECT_EQ(market.FindInstrument(""), nullptr);
}

// A name that fills its nine bytes with no NUL, or has a lead byte before a
// blank, is read to its last whole character: the list never draws half of one.
TEST_F(MarketLoadTest, NamesThatFillTheirRecordAreReadToWholeCharacters) {
  const MKINFO market = FuturesMarkets()[1];
  // In the first case one letter and four double-byte characters make 1 + 4 * 2 = 9 bytes. The
  // closing NUL takes the ninth, and the lead byte left in the eighth goes with it.
  const struct {
    std::string written;
    std::string shown;
  } cases[] = {
      {"A测试品种", "A测试品"},           // nine bytes: the last character loses its second byte
      {"测试品种\xB2", "测试品种"},       // nine bytes ending in a lead byte
      {"铜\xB2 ab", "铜"},               // a lead byte before a blank
      {"\x96\x7C\x96\x5C ab", "\x96\x7C\x96\x5C ab"},  // second bytes "|" and "\\" stay
  };
  std::vector<Instrument> instruments;
  for (const auto& c : cases) instruments.push_back({"c" + std::to_string(instruments.size()), c.written, 0});
  WriteNameTable(market, instruments);
  TMarketData data(1, market);
  data.ReadNameTable();
  ASSERT_EQ(data.count, static_cast<int>(std::size(cases)));
  for (int i = 0; i < data.count; ++i) EXPECT_EQ(std::string(data.names[i].name), cases[i].shown) << i;
}

// Record 2 tells the cases apart, as it holds 1000 + 2 = 1002. One stray byte makes it read 0
// although the record is complete in the file; five records for three instruments are accepted; a
// file of two records leaves it empty.
TEST_F(MarketLoadTest, QuoteFileIsReadOnlyInWholeRecords) {
  const MKINFO desc = FuturesMarkets()[2];
  WriteNameTable(desc, Numbered("c", 3));
  struct Case {
    int records;
    int strayBytes;
    DWORD expectedLastOfRecord2;
  };
  const Case cases[] = {{3, 0, 1002}, {3, 1, 0}, {5, 0, 1002}, {2, 0, 0}};
  for (const Case& c : cases) {
    std::vector<STKREAL> quotes(static_cast<size_t>(c.records));
    for (int i = 0; i < c.records; ++i) quotes[i].last = 1000 + static_cast<DWORD>(i);
    std::string bytes(reinterpret_cast<const char*>(quotes.data()), quotes.size() * sizeof(STKREAL));
    bytes.append(static_cast<size_t>(c.strayBytes), '\0');
    WriteBytes(MarketFile(desc, "real"), bytes.data(), bytes.size());
    TMarketData market(2, desc);
    ASSERT_EQ(market.LoadTables(true), 1);
    EXPECT_EQ(market.quotes[2].last, c.expectedLastOfRecord2) << c.records << "+" << c.strayBytes;
  }
}

// The first load reads the quote file into the tables as they were allocated;
// a reload clears quotes, recent prices and per-instrument information again,
// also of slots past the name table, before reading the file.
TEST_F(MarketLoadTest, EveryLoadStartsFromEmptyTables) {
  const MKINFO desc = FuturesMarkets()[2];
  WriteNameTable(desc, Numbered("c", 3));
  STKREAL first{};
  first.last = 1000;
  WriteBytes(MarketFile(desc, "real"), &first, sizeof first);
  TMarketData market(2, desc);
  const int last = static_cast<int>(market.capacity) - 1;
  // The second round is the reload: the sevens and the filled flag set at the end of the first
  // must be gone by then.
  for (int load = 0; load < 2; ++load) {
    ASSERT_EQ(market.LoadTables(true), 1) << load;
    EXPECT_EQ(market.quotes[0].last, 1000u) << load;
    for (int slot : {1, 2, last}) {
      EXPECT_EQ(market.quotes[slot].last, 0u) << load << " slot " << slot;
      // For the last slot this is the final element of the table, (capacity - 1) * 15 + 14, so a
      // clear that stops short by even one price shows here.
      EXPECT_EQ(market.recentPrices[slot * kRecentPriceSlots + kRecentPriceSlots - 1], 0u) << load << " slot " << slot;
    }
    EXPECT_EQ(market.infos[2].filled, 0) << load;
    for (int slot : {1, 2, last}) {
      market.quotes[slot].last = 7;
      market.recentPrices[slot * kRecentPriceSlots + kRecentPriceSlots - 1] = 7;
    }
    market.infos[2].filled = 1;
    // The market's file as the server left it: one record.
    WriteBytes(MarketFile(desc, "real"), &first, sizeof first);
  }
}

TEST_F(MarketLoadTest, QuotesAreWrittenBackWhenTheMarketGoes) {
  const std::vector<MKINFO> markets = WriteFuturesMarkets(4);
  platform::SyncLog log;
  {
    TDataIO io(nullptr);
    // Changes memory only; the file follows when io is destroyed at the end of the block.
    gMarkets[0]->quotes[1].last = 4321;
  }
  // Each quote file is replaced whole, never rewritten in place.
  int replaced = 0;
  // Counts synced files, not folders, that are quote files under a temporary .new. name; one per
  // market is expected.
  for (const platform::SyncedPath& synced : log.Synced())
    replaced += !synced.folder && synced.path.find("/real.") != std::string::npos && synced.path.find(".new.") != std::string::npos;
  EXPECT_EQ(replaced, static_cast<int>(markets.size()));
  const std::string bytes = ReadBytes(MarketFile(markets[0], "real"));
  // One record for each of the four named instruments, 4 * 124 = 496 bytes; record 1 starts at
  // byte 124.
  ASSERT_EQ(bytes.size(), 4u * kStkRealSize);
  STKREAL second;
  memcpy(&second, bytes.data() + kStkRealSize, sizeof second);
  EXPECT_EQ(second.last, 4321u);
}

// Holds ten instruments in market 0, three in market 1 and two in market 2. The TDataIO is on the
// heap so that TearDown decides when it goes.
class LoadedMarketsTest : public MarketLoadTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MarketLoadTest::SetUp());
    const std::vector<MKINFO> markets = FuturesMarkets();
    WriteMkInfo(markets);
    WriteNameTable(markets[0], Numbered("cu", 10));
    WriteNameTable(markets[1], {{"a01", "豆一", 0}, {"c01", "玉米", 1}, {"m01", "豆粕", 1}});
    WriteNameTable(markets[2], {{"SR01", "白糖", 0}, {"only2", "二号", 0}});
    io_ = new TDataIO(nullptr);
    ASSERT_EQ(gDataLoadState, 0);
  }
  void TearDown() override {
    // Comes first because destroying the load writes the quote files, which needs the installation
    // tree. After a failed set-up io_ may be null, which delete accepts.
    delete io_;
    MarketLoadTest::TearDown();
  }
  TDataIO* io_ = nullptr;
};

TEST_F(LoadedMarketsTest, InstrumentPointerClassComesFromTheNameTable) {
  struct Case {
    int market;
    int index;
    int expectedClass;
  };
  const Case cases[] = {
      {1, 2, 1},         // from the record
      {1, 0, 0},         //
      {2, 0xFFFF, 255},  // no instrument
      {1, 3, 1},         // beyond the table: the last class
      {7, 0, 255},       // no such market
  };
  for (const Case& c : cases) {
    // The class argument 7 matches no expected value, so a constructor that used it would fail
    // here.
    const STKPTR p(c.market, 7, c.index);
    EXPECT_EQ(p.cls, c.expectedClass) << c.market << "/" << c.index;
    // The mask blanks the class byte, which shows that FromPacked looks the class up instead of
    // unpacking it.
    const STKPTR copy = STKPTR::FromPacked(p.Packed() & 0xFFFF00FF);
    EXPECT_EQ(copy.cls, c.expectedClass);
    // Byte 1 holds 99 and must be ignored; the index is stored low byte first.
    const BYTE key[4] = {static_cast<BYTE>(c.market), 99, static_cast<BYTE>(c.index), static_cast<BYTE>(c.index >> 8)};
    EXPECT_EQ(STKPTR(key).cls, c.expectedClass);
  }
}

// With ten instruments, 0 follows 9 and 9 precedes 0. A reference into another market comes back
// unchanged.
TEST_F(LoadedMarketsTest, NextAndPreviousWrapWithinTheMarket) {
  const TMarketData& metals = *gMarkets[0];
  EXPECT_EQ(NextInstrument(metals, STKPTR(0, 0, 9)).index, 0);
  EXPECT_EQ(NextInstrument(metals, STKPTR(0, 0, 4)).index, 5);
  EXPECT_EQ(PrevInstrument(metals, STKPTR(0, 0, 0)).index, 9);
  EXPECT_EQ(PrevInstrument(metals, STKPTR(0, 0, 5)).index, 4);
  const STKPTR other(1, 0, 2);
  EXPECT_EQ(NextInstrument(metals, other), other);
  EXPECT_EQ(PrevInstrument(metals, other), other);
}

// The market argument goes in as the place to start and comes out as the place found, so it is set
// again before later searches.
TEST_F(LoadedMarketsTest, LookupsAcrossMarkets) {
  int market = 1;
  STKPTR found;
  EXPECT_FALSE(FindInstrumentPtr("ONLY2", market, found, false));
  ASSERT_TRUE(FindInstrumentPtr("ONLY2", market, found, true));
  EXPECT_EQ(market, 2);
  EXPECT_EQ(found.market, 2);
  EXPECT_EQ(found.index, 1);

  market = 0;
  // Searches upwards from the given market: starting at 0 it finds the code in market 1, while a
  // start at 2 below does not reach market 0.
  const STKNAME* record = FindInstrumentByCode("M01", market);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(market, 1);
  EXPECT_STREQ(record->name, "豆粕");

  market = 2;
  EXPECT_EQ(FindInstrumentByCode("cu1", market), nullptr);  // only markets 2 and up
  EXPECT_EQ(FindInstrumentInMarket("cu1", 3), nullptr);
  market = 2;
  // With the last argument true the search also covers lower markets: from 2 it finds the code in
  // market 0.
  EXPECT_EQ(LookupInstrument("cu3", market, true), &gMarkets[0]->names[3]);

  // Index 9 is the last of ten; index 10 and the unloaded market 3 give null.
  EXPECT_EQ(GetInstrument(STKPTR(0, 0, 9)), &gMarkets[0]->names[9]);
  EXPECT_EQ(GetInstrument(STKPTR(0, 0, 10)), nullptr);
  EXPECT_EQ(GetInstrument(STKPTR(3, 0, 0)), nullptr);
  EXPECT_EQ(GetInstrumentExtra(STKPTR(0, 0, 1)), nullptr);

  EXPECT_EQ(FindMarketByName("dce"), gMarkets[1]);
  EXPECT_EQ(FindMarketByName(""), nullptr);
  EXPECT_EQ(FindMarketByName("LME"), nullptr);
}

// A request client stand-in: writes the name table it "downloaded".
class FakeSource : public NameTableSource {
 public:
  explicit FakeSource(bool works) : works_(works) {}
  int DownloadNameTable(TMarketData& market) override {
    ++downloads;
    // A failing source writes no file, so the load gets no table from it.
    if (!works_) return -1;
    WriteNameTable(market.description, {{"zn01", "锌", 0}});
    market.ReadNameTable();
    return 1;
  }
  // Only notes the call: the object lives on the test's stack and must not delete itself.
  void Discard() override { discarded = true; }
  int downloads = 0;
  bool discarded = false;

 private:
  bool works_;
};

TEST_F(MarketLoadTest, NameTablesComeFromTheRequestClientWhenThereIsOne) {
  // No name table is written, so all three have to come from the source.
  WriteMkInfo(FuturesMarkets());
  FakeSource working(true);
  gNameTableSource = &working;
  {
    TDataIO io(nullptr);
    EXPECT_EQ(gDataLoadState, 0);
    EXPECT_EQ(working.downloads, 3);
    EXPECT_EQ(gMarkets[2]->count, 1);
  }

  FakeSource failing(false);
  gNameTableSource = &failing;
  TDataIO io(nullptr);
  EXPECT_EQ(gDataLoadState, -1);
  // The first failure ends the load: one download, not three. The hook is null afterwards, so it
  // does not keep pointing at a local of this test.
  EXPECT_EQ(failing.downloads, 1);
  EXPECT_TRUE(failing.discarded);
  EXPECT_EQ(gNameTableSource, nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_STREQ(boxes[0].text.c_str(), "网络故障，下载市场信息失败。  ");
}

}  // namespace
