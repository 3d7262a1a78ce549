// The K-line chart against the test server: day history answered in pieces
// (progress, the series completing, older pieces on request), a stock
// market's ex-rights records reaching the adjusted bars, and a reload.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "charts/install.h"
#include "charts/trend/rend_form.h"
#include "feed/replies/tests/data_server_tree.h"
#include "formula/language/indicator.h"
#include "formula/store/index_manager.h"
#include "marketdata/cache/cache_paths.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/cache/cache_records.h"
#include "marketdata/agents/data_agent.h"
#include "platform/testing/input/driver.h"
#include "shell/frame/tests/connected_frame.h"
#include "shell/page/multi_view_main.h"
#include "shell/page/tests/host_page.h"
#include "shell/view/defaults.h"
#include "shell/view/registry.h"
#include "techchart/install.h"
#include "techchart/kline/rules/period_rules.h"
#include "techchart/kline/form/tech_form.h"
#include "views/info/base_index.h"
#include "views/info/info_link_dlg.h"

namespace {

namespace drive = platform::testing;
constexpr int kPatienceMs = 15000;
constexpr int kHistoryDays = 300;
constexpr int kBarsPerAnswer = 120;
constexpr size_t kBarsPerPart = 30;
constexpr size_t kStocks = 6;

class KLineServerTest : public kxtest::DataServerTree<kxtest::ArrivalFrame> {
 protected:
  KLineServerTest() {
    dataOptions_.historyDays = kHistoryDays;
    dataOptions_.historyBarsPerAnswer = kBarsPerAnswer;
    dataOptions_.recordsPerPart = kBarsPerPart;
  }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DataServerTree::SetUp());
    if (HasFatalFailure()) return;
    ASSERT_EQ(client_.RearmSelect(), 1);
    kxtest::InstallSystemStore();
    gIndexManager.Load();
    InstallTechCharts();
  }
  void TearDown() override {
    delete host;
    host = nullptr;
    FreeDataAgents();
    RegisterViewKind(VIEW_KIND_KLINE, nullptr);
    RegisterViewKind(VIEW_KIND_TREND, nullptr);
    gIndexManager.Clear();
    DataServerTree::TearDown();
  }

  // The day chart of the market's first instrument, opened with an empty cache.
  TTechForm* Open(size_t market) {
    const testserver::Instrument& first = universe_.markets()[market].instruments[0];
    const int m = static_cast<int>(market);
    const STKPTR instrument(m, first.cls, gMarkets[m]->FindInstrumentIndex(first.code.c_str()));
    page = OpenHostPage(host, 900, 560);
    MVCDATA_12* cell = page->Views()[0]->CellData;
    cell->klinePaneCount = 3;
    std::strcpy(cell->paneIndicators[0], "K");
    std::strcpy(cell->paneIndicators[1], "VOL");
    std::strcpy(cell->paneIndicators[2], "MACD");
    cell->infoVisible = 0;
    ViewRecord record;
    SetViewAttrDefaults(VIEW_KIND_KLINE, &record.attr);
    record.attr.instrument = instrument;
    record.attr.period = 8;
    auto* view = dynamic_cast<TTechForm*>(page->ReplaceView(*page->Views()[0]->Cell(), record, true));
    drive::PumpUntil([&] { return view && view->Loaded; }, kPatienceMs);
    return view;
  }
  // A chart of `kind` of what `view` shows, beside it; null when none opened.
  TMultiViewChild* Beside(TTechForm* view, int kind) {
    page->SplitView(view, kSplitRight);
    if (page->Views().size() != 2u) return nullptr;
    TMultiViewChild* blank = page->Views()[0] == view ? page->Views()[1] : page->Views()[0];
    ViewRecord record;
    SetViewAttrDefaults(kind, &record.attr);
    record.attr.instrument = view->Attr.instrument;
    if (kind == VIEW_KIND_KLINE) record.attr.period = view->Attr.period;
    return page->ReplaceView(*blank->Cell(), record, true);
  }
  // The server's bars of the instrument, oldest first.
  std::vector<BARDATA> ServerBars(size_t market) const {
    const std::vector<uint8_t> bytes = data_->DayBars(market, 0);
    std::vector<BARDATA> bars(bytes.size() / sizeof(BARDATA));
    std::memcpy(bars.data(), bytes.data(), bars.size() * sizeof(BARDATA));
    return bars;
  }

  TForm* host = nullptr;
  TMultiViewMain* page = nullptr;
};

// The newest piece comes in parts whose percentages the chart shows, then the
// whole piece; each request for more history brings the next older piece,
// until the server has no more.
TEST_F(KLineServerTest, HistoryArrivesInPiecesWithProgress) {
  TTechForm* view = Open(0);
  ASSERT_NE(view, nullptr);
  const std::vector<BARDATA> server = ServerBars(0);
  ASSERT_EQ(server.size(), static_cast<size_t>(kHistoryDays));
  std::vector<int> progress;
  ASSERT_TRUE(drive::PumpUntil([&] {
    if (progress.empty() || progress.back() != view->loadProgress) progress.push_back(view->loadProgress);
    return view->barCount >= static_cast<DWORD>(kBarsPerAnswer);
  }, kPatienceMs));
  int parts = 0;
  for (int p : progress) parts += p > 0 && p < 100;
  EXPECT_GE(parts, 1) << "no download progress was shown";
  EXPECT_EQ(view->loadProgress, 100);
  EXPECT_EQ(view->barCount, static_cast<DWORD>(kBarsPerAnswer));
  EXPECT_EQ(view->bars[0].time, server[kHistoryDays - kBarsPerAnswer].time);
  EXPECT_EQ(view->bars[view->barCount - 1].time, server.back().time);
  EXPECT_GT(view->paneIndex[2]->calculatedBars, 0u);

  // Asking as the paging keys do: the next older piece, then the rest.
  for (DWORD expected : {2u * kBarsPerAnswer, static_cast<unsigned>(kHistoryDays)}) {
    view->PrepareBars(false, false, 1);
    ASSERT_TRUE(drive::PumpUntil([&] { return view->barCount >= expected; }, kPatienceMs)) << expected;
    EXPECT_EQ(view->barCount, expected);
    EXPECT_EQ(view->bars[0].time, server[kHistoryDays - expected].time);
    for (DWORD i = 1; i < view->barCount; ++i) ASSERT_GT(view->bars[i].time, view->bars[i - 1].time) << i;
    EXPECT_EQ(view->timeCount, view->barCount);
  }
  // MACD over the whole series once the last piece is in.
  EXPECT_EQ(view->paneIndex[2]->calculatedBars, static_cast<DWORD>(kHistoryDays));
}

// A pushed quote of today moves today's bar through the minute series the
// day bars are built on; the chart owes its whole-series work until the
// chart tick, which brings every pane up to date.
TEST_F(KLineServerTest, PushedQuoteMovesTheLastBar) {
  TTechForm* view = Open(kStocks);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(drive::PumpUntil([&] { return view->barCount >= static_cast<DWORD>(kBarsPerAnswer); }, kPatienceMs));
  drive::PumpUntilIdle();
  const STKPTR instrument = view->Attr.instrument;
  STKREAL& quote = gMarkets[instrument.market]->quotes[instrument.index];
  const DWORD count = view->barCount;
  const BARDATA before = view->bars[count - 1];
  CZtIndex* macd = view->paneIndex[2];
  macd->calculatedBars = 0;
  quote.last = before.high + 77;
  quote.high = std::max(quote.high, quote.last);
  quote.volume += 1000;
  DataAgentsOnQuote(instrument, kChangeNewTick);
  drive::PumpUntilIdle();
  ASSERT_EQ(view->barCount, count);
  EXPECT_EQ(view->bars[count - 1].time & ~0x7FFu, before.time & ~0x7FFu);
  EXPECT_EQ(view->bars[count - 1].close, quote.last);
  EXPECT_EQ(view->bars[count - 1].high, quote.last);
  EXPECT_TRUE(view->pendingWhole);
  EXPECT_EQ(macd->calculatedBars, 0u);
  view->Notify(8, 0, 3, 0);
  EXPECT_FALSE(view->pendingWhole || view->pendingLive);
  EXPECT_EQ(macd->calculatedBars, view->barCount);
}

// "数据刷新" on a day chart with an overlay: the chart's day file and both
// its tick files go, the overlay loses its day file but keeps its tick files;
// the series come back from the server.
TEST_F(KLineServerTest, AReloadDeletesTheCachedFilesAndFetchesAgain) {
  TTechForm* view = Open(0);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(drive::PumpUntil([&] { return view->barCount >= static_cast<DWORD>(kBarsPerAnswer); }, kPatienceMs));
  const testserver::Instrument& second = universe_.markets()[0].instruments[1];
  const STKPTR overlay(0, second.cls, gMarkets[0]->FindInstrumentIndex(second.code.c_str()));
  view->AddOverlay(overlay, true, true);
  const auto overlayBars = [&] {
    int count = 0;
    GetDataAgentSeries(view->overlays->agent, count);
    return count;
  };
  ASSERT_TRUE(drive::PumpUntil([&] { return overlayBars() >= kBarsPerAnswer; }, kPatienceMs));
  drive::PumpUntilIdle();
  const TMarketData& market = *gMarkets[0];
  const auto path = [&](CacheFile kind, const std::string& code) {
    char out[MAX_PATH];
    CacheFilePath(market, kind, code.c_str(), out, sizeof out);
    return std::string(out);
  };
  const std::string own = universe_.markets()[0].instruments[0].code;
  const auto exists = [](const std::string& p) { return GetFileAttributesA(p.c_str()) != INVALID_FILE_ATTRIBUTES; };
  // Both minute files came with today's bars; tick summaries are made up.
  for (const std::string& code : {own, second.code}) {
    ASSERT_TRUE(exists(path(CacheFile::kMinutes, code))) << code;
    kxtest::WriteBytes(path(CacheFile::kTickSummary, code), "x", 1);
  }
  ASSERT_TRUE(exists(path(CacheFile::kDayBars, own)) && exists(path(CacheFile::kDayBars, second.code)));

  gReloadThrottle = ReloadThrottle();  // no earlier reload of this run holds it back
  view->ReloadData();
  EXPECT_FALSE(exists(path(CacheFile::kDayBars, own)));
  EXPECT_FALSE(exists(path(CacheFile::kMinutes, own)));
  EXPECT_FALSE(exists(path(CacheFile::kTickSummary, own)));
  EXPECT_FALSE(exists(path(CacheFile::kDayBars, second.code)));
  EXPECT_TRUE(exists(path(CacheFile::kMinutes, second.code)));
  EXPECT_TRUE(exists(path(CacheFile::kTickSummary, second.code)));
  EXPECT_TRUE(drive::PumpUntil([&] {
    return view->barCount >= static_cast<DWORD>(kBarsPerAnswer) && overlayBars() >= kBarsPerAnswer;
  }, kPatienceMs));
}

// "数据刷新" on one of two charts of the same series: the series both hold
// is fetched again, so a damaged close is put right in both, and the day
// and minute files come back, though the minutes were answered moments
// before.
TEST_F(KLineServerTest, AReloadFetchesTheSeriesAnotherChartAlsoHolds) {
  TTechForm* view = Open(0);
  ASSERT_NE(view, nullptr);
  auto* other = dynamic_cast<TTechForm*>(Beside(view, VIEW_KIND_KLINE));
  ASSERT_NE(other, nullptr);
  const auto full = [](const TTechForm* chart) { return chart->barCount >= static_cast<DWORD>(kBarsPerAnswer); };
  ASSERT_TRUE(drive::PumpUntil([&] { return full(view) && full(other); }, kPatienceMs));
  drive::PumpUntilIdle();
  ASSERT_EQ(other->barAgent, view->barAgent);
  const std::vector<BARDATA> server = ServerBars(0);
  // The closes a chart shows, by the server's: the ones that differ (the
  // last bar, today's, is the live one).
  const auto wrongCloses = [&](const TTechForm* chart) {
    int wrong = 0;
    for (DWORD i = 0; i + 1 < chart->barCount; ++i)
      for (const BARDATA& b : server)
        if (b.time == chart->bars[i].time && b.close != chart->bars[i].close) ++wrong;
    return wrong;
  };
  ASSERT_EQ(wrongCloses(view), 0);
  int count = 0;
  auto* held = static_cast<BARDATA*>(GetDataAgentSeries(view->barAgent, count));
  ASSERT_GT(count, 10);
  held[count - 10].close += 500;  // what a damaged day file would have shown
  for (TTechForm* chart : {view, other}) chart->PrepareBars(false, false, 0);
  ASSERT_EQ(wrongCloses(view), 1);

  const TMarketData& market = *gMarkets[0];
  const std::string code = universe_.markets()[0].instruments[0].code;
  const auto exists = [&](CacheFile kind) {
    char path[MAX_PATH];
    CacheFilePath(market, kind, code.c_str(), path, sizeof path);
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
  };
  ASSERT_TRUE(exists(CacheFile::kDayBars) && exists(CacheFile::kMinutes));
  gReloadThrottle = ReloadThrottle();
  view->ReloadData();
  EXPECT_TRUE(drive::PumpUntil([&] { return full(view) && full(other); }, kPatienceMs));
  EXPECT_TRUE(drive::PumpUntil([&] { return exists(CacheFile::kDayBars); }, kPatienceMs));
  EXPECT_TRUE(drive::PumpUntil([&] { return exists(CacheFile::kMinutes); }, kPatienceMs));
  drive::PumpUntilIdle();
  for (TTechForm* chart : {view, other}) EXPECT_EQ(wrongCloses(chart), 0);
}

// "数据刷新" on a day chart beside an intraday chart of the instrument: the
// minutes both show load again, so a damaged minute is put right in the
// intraday chart too, and the minute file comes back.
TEST_F(KLineServerTest, AReloadPutsRightTheMinutesAnIntradayChartShows) {
  TTechForm* view = Open(0);
  ASSERT_NE(view, nullptr);
  InstallCharts();
  auto* trend = dynamic_cast<TRendForm*>(Beside(view, VIEW_KIND_TREND));
  ASSERT_NE(trend, nullptr);
  page->LayoutAll();
  const auto minutes = [&](int& count) {
    count = 0;
    return static_cast<TRADEREC*>(GetDataAgentSeries(trend->TrendAgentMinutes, count));
  };
  ASSERT_TRUE(drive::PumpUntil([&] {
    int count = 0;
    return trend->Loaded && view->barCount >= static_cast<DWORD>(kBarsPerAnswer) && minutes(count) && count > 2;
  }, kPatienceMs));
  drive::PumpUntilIdle();
  ASSERT_EQ(trend->TrendAgentMinutes, view->TrendAgentMinutes) << "both hold the one series";
  int count = 0;
  TRADEREC* held = minutes(count);
  const DWORD close = held[1].close;  // the second minute of the day, which live quotes leave
  held[1].close += 500;
  const TMarketData& market = *gMarkets[0];
  const std::string code = universe_.markets()[0].instruments[0].code;
  char path[MAX_PATH];
  CacheFilePath(market, CacheFile::kMinutes, code.c_str(), path, sizeof path);
  ASSERT_NE(GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES);

  gReloadThrottle = ReloadThrottle();
  view->ReloadData();
  EXPECT_TRUE(drive::PumpUntil([&] {
    TRADEREC* shown = minutes(count);
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES && shown && count > 2 && shown[1].close == close;
  }, kPatienceMs));
}

// The instrument code comes from the server: one with path parts must not
// name a file a reload deletes.
TEST_F(KLineServerTest, AReloadDeletesNothingForACodeWithPathParts) {
  TTechForm* view = Open(0);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(drive::PumpUntil([&] { return view->barCount >= static_cast<DWORD>(kBarsPerAnswer); }, kPatienceMs));
  STKNAME& name = gMarkets[0]->names[view->Attr.instrument.index];
  const std::string code = name.code;
  std::snprintf(name.code, sizeof name.code, "..\\k");
  // "..\k" from the day folder would name "k.day" beside "day".
  char path[MAX_PATH];
  ASSERT_TRUE(MarketDataPath(*gMarkets[0], nullptr, nullptr, "k", ".day", path, sizeof path));
  kxtest::WriteBytes(path, "x", 1);
  gReloadThrottle = ReloadThrottle();
  view->ReloadData();
  std::snprintf(name.code, sizeof name.code, "%s", code.c_str());
  EXPECT_NE(GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES);
}

// A stock's weight records arrive from the server; forward adjustment brings
// earlier prices down through both events, backward lifts later ones.
TEST_F(KLineServerTest, WeightRecordsFromTheServerAdjustTheBars) {
  TTechForm* view = Open(kStocks);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(drive::PumpUntil([&] { return view->barCount >= static_cast<DWORD>(kBarsPerAnswer); }, kPatienceMs));
  const std::string path = std::string(gDataRoot) + "data\\stock\\weight\\600101.wgt";
  ASSERT_TRUE(drive::PumpUntil([&] { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; },
                               kPatienceMs));
  drive::PumpUntilIdle();
  view->Notify(18, view->Attr.instrument.Packed(), 0, 0);
  ASSERT_EQ(view->weights.Count(), 2);
  const PACKTIME bonus = view->weights.Records()[0].date;
  const PACKTIME dividend = view->weights.Records()[1].date;
  const std::vector<BARDATA> raw(view->bars, view->bars + view->barCount);
  const auto check = [&](const char* mode, auto expected) {
    for (DWORD i = 0; i < view->barCount; ++i) {
      ASSERT_EQ(view->bars[i].time, raw[i].time);
      EXPECT_EQ(view->bars[i].close, expected(raw[i])) << mode << " bar " << i;
      EXPECT_EQ(view->bars[i].volume, raw[i].volume);
    }
  };
  // 5 bonus shares per 10, then 300 price units a share of dividend.
  view->N27->SetChecked(true);
  view->PrepareBars(false, false, 2);
  check("forward", [&](const BARDATA& b) -> DWORD {
    if (CompareDate(b.time, dividend) >= 0) return b.close;
    const DWORD afterDividend = b.close - 300;
    return CompareDate(b.time, bonus) >= 0 ? afterDividend : afterDividend * 10 / 15;
  });
  view->N27->SetChecked(false);
  view->N28->SetChecked(true);
  view->PrepareBars(false, false, 2);
  check("backward", [&](const BARDATA& b) -> DWORD {
    if (CompareDate(b.time, bonus) < 0) return b.close;
    if (CompareDate(b.time, dividend) < 0) return b.close * 15 / 10;
    return (b.close + 300) * 15 / 10;
  });
  view->RenderChart();
  view->Refresh(true);
  if (const char* dir = std::getenv("KX_SHOT_DIR"))
    drive::SaveWindowPng(view->Handle(), (std::string(dir) + "/kline_backward.png").c_str());
}

// Opening a chart of market 0 with the right asks the server for its dated
// information index; the answer lands in the base folder and the chart,
// told, puts its markers on the records' days with their GBK titles.
TEST_F(KLineServerTest, InformationMinesComeFromTheServersBaseIndex) {
  TTechForm* view = Open(0);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(drive::PumpUntil([&] { return view->barCount >= static_cast<DWORD>(kBarsPerAnswer); }, kPatienceMs));
  char path[MAX_PATH];
  ASSERT_TRUE(BaseFilePath(view->Attr.instrument, kInfoMineDatedKind, ".idx", path, sizeof path));
  ASSERT_TRUE(drive::PumpUntil([&] { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }, kPatienceMs));
  drive::PumpUntilIdle();
  view->Notify(14, view->Attr.instrument.Packed(), 0, 0);
  ASSERT_EQ(view->mineCount, 5u);
  const std::string code = universe_.markets()[0].instruments[0].code;
  const std::vector<BARDATA> server = ServerBars(0);
  for (DWORD i = 0; i < view->mineCount; ++i) {
    const BASEINDEXREC& r = view->mineItems[i];
    EXPECT_EQ(BaseTitle(r), "信息 " + code + " 第" + std::to_string(i + 1) + "条");
    // Packed records: the fields are copied before the comparisons bind them.
    const DWORD date = r.date;
    if (i > 0) EXPECT_LT(DWORD{view->mineItems[i - 1].date}, date);
  }
  // The newest record is dated on the server's last trading day, the last bar.
  const PACKTIME last = server.back().time;
  EXPECT_EQ(DWORD{view->mineItems[view->mineCount - 1].date}, PackYear(last) * 10000 + PackMonth(last) * 100 + PackDay(last));
  char tip[1024];
  ASSERT_TRUE(view->InfoMineTipText(tip, sizeof tip, view->mineItems[0].date, view->mineItems[4].date));
  EXPECT_NE(std::string(tip).find("第5条"), std::string::npos);
}

}  // namespace
