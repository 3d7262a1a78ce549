// Memory against the size of the frame: the main frame with its default page
// (one quote list) or a page of three cells (quote list, intraday chart,
// K-line chart) opened at 1024 x 720, painted, then sized to the size under
// test and painted again. Counters: the window system's pictures (client
// images, frame images, bitmaps, the screen image, the host's stores) in
// bytes per frame pixel at that size, and what they and the resident set
// grew by per pixel the frame gained over 1024 x 720.
#include <benchmark/benchmark.h>

#include "bench/frame_tree.h"
#include "feed/login/login_dialog.h"
#include "formula/store/index_manager.h"
#include "marketdata/cache/data_io.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/util_data.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/pictures/image_memory.h"
#include "platform/testing/process/temp_dir.h"
#include "shell/frame/main_frame.h"
#include "shell/page/multi_view_main.h"
#include "shell/page/tree.h"
#include "shell/view/defaults.h"

namespace {

constexpr int kBaseWidth = 1024;
constexpr int kBaseHeight = 720;

using platform::testing::ImageMemory;
using platform::testing::MeasureImageMemory;
using platform::testing::ResidentBytes;

bool PageLoaded(TMFrame* frame) {
  TMultiViewMain* page = frame->Page();
  if (!page || page->Views().empty()) return false;
  for (TMultiViewChild* view : page->Views())
    if (!view->Loaded) return false;
  return true;
}

// The page's cells beside the quote list: an intraday chart on the right, a
// K-line chart under it.
void AddCharts(TMultiViewMain* page) {
  ViewRecord trend;
  SetViewAttrDefaults(VIEW_KIND_TREND, &trend.attr);
  TMultiViewChild* list = page->Views().front();
  page->AddView(*list->Cell(), trend, 0.5f, kSplitRight);
  ViewRecord kline;
  SetViewAttrDefaults(VIEW_KIND_KLINE, &kline.attr);
  page->AddView(*page->Views().back()->Cell(), kline, 0.5f, kSplitBottom);
  page->LayoutAll();
}

// Sized and painted, with every posted message handled.
bool Settle(TMFrame* frame, int width, int height) {
  frame->SetBounds(0, 0, width, height);
  if (!platform::testing::PumpUntil([&] { return PageLoaded(frame); }, 10000)) return false;
  RedrawWindow(frame->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  return platform::testing::PumpUntilIdle();
}

void BM_PageMemory(benchmark::State& state) {
  const bool threeCells = state.range(0) == 3;
  const int width = static_cast<int>(state.range(1));
  const int height = static_cast<int>(state.range(2));
  platform::testing::EnsureApplication();
  platform::ScopedTempDir temp;
  if (!LayOutFrameTree(2, 200)) return state.SkipWithError("the system indicator store was not built");
  gLoginRunner = [](TMFrame& frame, BYTE) {
    frame.DataStore().reset(new TDataIO(nullptr));
    return gDataLoadState == 0 ? kLoginConnected : kLoginQuit;
  };
  ImageMemory base, sized;
  size_t baseResident = 0, sizedResident = 0;
  for (auto _ : state) {
    LoadSettings();
    auto* frame = new TMFrame(nullptr);
    // The program's frame: the page is its maximised MDI child.
    Application->MainForm = frame;
    frame->Show();
    bool settled = platform::testing::PumpUntil([&] { return PageLoaded(frame); }, 10000);
    if (settled && threeCells) AddCharts(frame->Page());
    settled = settled && Settle(frame, kBaseWidth, kBaseHeight);
    base = MeasureImageMemory();
    baseResident = ResidentBytes();
    settled = settled && Settle(frame, width, height);
    sized = MeasureImageMemory();
    sizedResident = ResidentBytes();
    if (!settled) state.SkipWithError("the page did not settle");
    delete frame;
    Application->MainForm = nullptr;
    platform::testing::PumpUntilIdle();
    gIndexManager.Clear();
    ReleaseMarkets();
  }
  gLoginRunner = nullptr;
  const double pixels = static_cast<double>(width) * height;
  const double gained = pixels - static_cast<double>(kBaseWidth) * kBaseHeight;
  auto perPixel = [](double bytes, double per) { return per > 0 ? bytes / per : 0.0; };
  state.counters["images_per_px"] = perPixel(static_cast<double>(sized.Total()), pixels);
  state.counters["windows_per_px"] = perPixel(static_cast<double>(sized.windows + sized.frames), pixels);
  state.counters["bitmaps_per_px"] = perPixel(static_cast<double>(sized.bitmaps), pixels);
  state.counters["host_per_px"] = perPixel(static_cast<double>(sized.host + sized.screen), pixels);
  state.counters["images_beyond_base"] =
      perPixel(static_cast<double>(sized.Total()) - static_cast<double>(base.Total()), gained);
  state.counters["rss_beyond_base"] =
      perPixel(static_cast<double>(sizedResident) - static_cast<double>(baseResident), gained);
  state.counters["rss_MB"] = static_cast<double>(sizedResident) / (1024.0 * 1024.0);
}
BENCHMARK(BM_PageMemory)
    ->ArgNames({"cells", "width", "height"})
    ->Args({1, 1024, 720})
    ->Args({1, 1600, 1000})
    ->Args({1, 3840, 2160})
    ->Args({3, 1024, 720})
    ->Args({3, 1600, 1000})
    ->Args({3, 3840, 2160})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
