// From settings to the main window shown: the market tables of a universe of
// 48 markets x 2,000 instruments loaded from the cache, the main frame
// created, its page laid out and painted. The server login is left out.
// Counter: the page faults of that span (memory touched for the first time),
// which cost far more than the time they take here on hosts where first-touched
// memory is slow.
#include <benchmark/benchmark.h>

#include "bench/frame_tree.h"
#include "feed/login/login_dialog.h"
#include "formula/store/index_manager.h"
#include "marketdata/cache/data_io.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/util_data.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/process/page_faults.h"
#include "platform/testing/process/temp_dir.h"
#include "shell/frame/main_frame.h"
#include "shell/page/multi_view_main.h"

namespace {

constexpr size_t kMarkets = 48;
constexpr size_t kInstruments = 2000;

void BM_StartUpToMainWindowShown(benchmark::State& state) {
  Application->Initialize();
  platform::ScopedTempDir temp;
  if (!LayOutFrameTree(kMarkets, kInstruments)) {
    state.SkipWithError("the system indicator store was not built");
    return;
  }
  gLoginRunner = [](TMFrame& frame, BYTE) {
    frame.DataStore().reset(new TDataIO(nullptr));
    return gDataLoadState == 0 ? kLoginConnected : kLoginQuit;
  };
  long faults = 0;
  for (auto _ : state) {
    const long faultsBefore = platform::testing::MinorPageFaults();
    LoadSettings();
    auto* frame = new TMFrame(nullptr);
    frame->Show();
    platform::testing::PumpUntil(
        [&] { return frame->Page() && !frame->Page()->Views().empty() && frame->Page()->Views().front()->Loaded; },
        10000);
    UpdateWindow(frame->Handle());
    faults += platform::testing::MinorPageFaults() - faultsBefore;
    state.PauseTiming();
    if (gMarketCount != static_cast<int>(kMarkets)) state.SkipWithError("the markets did not load");
    delete frame;
    gIndexManager.Clear();
    ReleaseMarkets();
    state.ResumeTiming();
  }
  gLoginRunner = nullptr;
  state.counters["page_faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartUpToMainWindowShown)->Unit(benchmark::kMillisecond);

}  // namespace
