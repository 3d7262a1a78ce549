// From settings to the main window shown: the market tables of a universe of
// 48 markets x 2,000 instruments loaded from the cache, the main frame
// created, its page laid out and painted. The server login is left out.
// Counters: the page faults of that span (memory touched for the first time),
// which cost far more than the time they take here on hosts where first-touched
// memory is slow; and the time and page faults of the process's first start-up,
// which is the one a user waits for: nothing freed yet serves it. (Run alone,
// with a filter, for the first to be the process's first.)
#include <benchmark/benchmark.h>

#include <chrono>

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

struct FirstStartUp {
  bool taken = false;
  double ms = 0;
  long faults = 0;
};
FirstStartUp gFirst;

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
    const auto started = std::chrono::steady_clock::now();
    const long faultsBefore = platform::testing::MinorPageFaults();
    LoadSettings();
    auto* frame = new TMFrame(nullptr);
    // The program's frame: the page is its maximised MDI child.
    Application->MainForm = frame;
    frame->Show();
    platform::testing::PumpUntil(
        [&] { return frame->Page() && !frame->Page()->Views().empty() && frame->Page()->Views().front()->Loaded; },
        10000);
    UpdateWindow(frame->Handle());
    const long taken = platform::testing::MinorPageFaults() - faultsBefore;
    faults += taken;
    state.PauseTiming();
    if (!gFirst.taken) {
      gFirst = {true, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count(),
                taken};
    }
    if (gMarketCount != static_cast<int>(kMarkets)) state.SkipWithError("the markets did not load");
    delete frame;
    Application->MainForm = nullptr;
    gIndexManager.Clear();
    ReleaseMarkets();
    state.ResumeTiming();
  }
  gLoginRunner = nullptr;
  state.counters["page_faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
  state.counters["first_ms"] = gFirst.ms;
  state.counters["first_page_faults"] = static_cast<double>(gFirst.faults);
}
BENCHMARK(BM_StartUpToMainWindowShown)->Unit(benchmark::kMillisecond);

}  // namespace
