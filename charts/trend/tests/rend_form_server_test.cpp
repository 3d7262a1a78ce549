// The intraday chart against the test server, opened with an empty cache:
// the detail grid lists the server's latest ticks before any live tick.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "charts/install.h"
#include "charts/trend/rend_form.h"
#include "feed/replies/tests/data_server_tree.h"
#include "marketdata/cache/cache_paths.h"
#include "platform/testing/input/driver.h"
#include "platform/vcl/lists/grid.h"
#include "shell/page/multi_view_main.h"
#include "shell/page/tests/host_page.h"
#include "shell/view/defaults.h"
#include "shell/view/registry.h"

namespace {

namespace drive = platform::testing;
constexpr int kPatienceMs = 15000;
// The ticks the server's tick summary lists after the base record.
constexpr int kSummaryRows = 10;

class RendFormServerTest : public kxtest::DataServerTree<kxtest::ArrivalFrame> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DataServerTree::SetUp());
    if (HasFatalFailure()) return;
    ASSERT_EQ(client_.RearmSelect(), 1);
    InstallCharts();
  }
  void TearDown() override {
    delete host;
    host = nullptr;
    FreeDataAgents();
    RegisterViewKind(VIEW_KIND_TREND, nullptr);
    DataServerTree::TearDown();
  }

  TRendForm* Open(STKPTR instrument) {
    page = OpenHostPage(host, 900, 560);
    ViewRecord record;
    SetViewAttrDefaults(VIEW_KIND_TREND, &record.attr);
    record.attr.instrument = instrument;
    auto* view = dynamic_cast<TRendForm*>(page->ReplaceView(*page->Views()[0]->Cell(), record, true));
    drive::PumpUntil([&] { return view && view->Loaded; }, kPatienceMs);
    return view;
  }

  TForm* host = nullptr;
  TMultiViewMain* page = nullptr;
};

// The tick summary the chart asks for is written to the cache and loaded
// into the grid: it is not purged as a stale file of another day on the way,
// whatever the host's own clock says. Its first row is no first trade of the
// day: its open-interest change is taken from the record the server sent
// before it, not from yesterday's open interest.
TEST_F(RendFormServerTest, TheDetailGridListsTheServersLatestTicks) {
  const testserver::Instrument& first = universe_.markets()[0].instruments[0];
  const STKPTR instrument(0, first.cls, gMarkets[0]->FindInstrumentIndex(first.code.c_str()));
  // Yesterday's open interest, as the instrument's detail record gives it.
  constexpr float kYesterday = 1000.0f;
  gMarkets[0]->infos[instrument.index].filled = 1;
  gMarkets[0]->infos[instrument.index].reference = kYesterday;
  TRendForm* view = Open(instrument);
  ASSERT_NE(view, nullptr);
  ASSERT_LT(view->TrendAgentTicks, 0) << "the grid reads the tick summary";
  drive::PumpUntil([&] { return view->StringGrid1->RowCount() > kSummaryRows; }, kPatienceMs);
  ASSERT_EQ(view->StringGrid1->RowCount(), kSummaryRows + 1) << "a header and the summary's ticks";
  int count = 0;
  const auto* ticks = static_cast<const TICKREC*>(GetDataAgentSeries(view->TrendAgentTickSummary, count));
  ASSERT_EQ(count, kSummaryRows);
  // The quote caught up with the summary's newest record, whose lots are the day's.
  const float day = gMarkets[0]->quotes[instrument.index].volume;
  ASSERT_GT(day, 0.0f);
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(ticks[i].price, 0u);
    EXPECT_GE(ticks[i].volume, 0.0f);
    EXPECT_LT(ticks[i].volume, day) << "each row holds its own lots, not the day's";
    if (i > 0) EXPECT_GE(ticks[i].time, ticks[i - 1].time);
  }
  char path[MAX_PATH];
  ASSERT_TRUE(*CacheFilePath(*gMarkets[0], CacheFile::kTickSummary, first.code.c_str(), path, sizeof path));
  const std::string file = kxtest::ReadBytes(path);
  ASSERT_EQ(file.size(), (kSummaryRows + 1) * sizeof(TICKREC)) << "the base record and the rows";
  TICKREC base;
  std::memcpy(&base, file.data(), sizeof base);
  ASSERT_NE(base.amount, kYesterday);
  EXPECT_EQ(view->DetailTickChange(0), static_cast<double>(ticks[0].amount) - base.amount);
  EXPECT_EQ(view->DetailTickChange(1), static_cast<double>(ticks[1].amount) - ticks[0].amount);
}

}  // namespace
