/*
 * Sets up a complete K-line chart from files on disk. The constructor writes the indicator store
 * and loads it, registers the instruments, writes one day-bar file for each, and then opens a page
 * with three panes and shows the chart in it. The files come first so that the data is in place
 * when the chart is shown.
 */
#include "platform/testing/build_paths.h"
#include "bench/kline_scene.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formula/store/index_manager.h"
#include "marketdata/cache/cache_paths.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/theme.h"
#include "platform/testing/input/driver.h"
#include "shell/page/multi_view_main.h"
#include "shell/view/defaults.h"
#include "techchart/install.h"

namespace {

constexpr int kBars = 600;
constexpr int kZoom = 11;
constexpr const char* kCodes[] = {"a01", "m01", "y01", "c01"};

// A failed open needs no test of its own: WriteFile then fails on the invalid handle and the run
// aborts, as it does on a short write.
void PutFile(const char* path, const void* bytes, size_t size) {
  HANDLE f = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  if (!WriteFile(f, bytes, static_cast<DWORD>(size), &written, nullptr) || written != size) std::abort();
  CloseHandle(f);
}

// kBars weekday bars ending 2026-12-11, `shift` apart in price per instrument.
std::vector<BARDATA> DayBars(DWORD shift) {
  std::vector<BARDATA> bars;
  PACKTIME day = MakePackTime(2026, 12, 11);
  while (static_cast<int>(bars.size()) < kBars) {
    if (DayOfWeek(day) != 0 && DayOfWeek(day) != 6) {
      // The count of bars so far drives the price, so weekends leave no jump in the pattern: bar 6
      // from the end has 6 * 37 % 200 = 22, a base of 3022 plus shift.
      const DWORD base = 3000 + shift + static_cast<DWORD>((bars.size() * 37) % 200);
      const bool falling = bars.size() % 3 == 0;
      bars.push_back(BARDATA{day, falling ? base : base + 20, falling ? base + 20 : base, base + 30, base - 10,
                             1000.0f + static_cast<float>(bars.size() % 50), 1e8f, 0});
    }
    PrevDay(day);
  }
  // The loop walks back from the last day, so the reversal puts the oldest bar first.
  std::reverse(bars.begin(), bars.end());
  return bars;
}

}  // namespace

KLineScene::KLineScene(int instruments) : scene({"data\\dce", "data\\dce\\day"}) {
  gColorTable[0] = RGB(0, 0, 0);
  std::ifstream store(kxbuild::kSystemStore, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(store)), std::istreambuf_iterator<char>());
  PutFile("..\\cfg\\ZtIndexS.dat", bytes.data(), bytes.size());
  gIndexManager.Load();
  InstallTechCharts();
  TMarketData& market = scene.AddMarket({{9 * 60, 15 * 60}});
  // Each instrument needs its own code, so kCodes bounds the count.
  instruments = std::clamp(instruments, 1, static_cast<int>(std::size(kCodes)));
  for (int i = 1; i < instruments; ++i) {
    // Entry 0 is the template; only the code and index differ in the copies.
    market.names[i] = market.names[0];
    std::strcpy(market.names[i].code, kCodes[i]);
    market.names[i].index = static_cast<WORD>(i);
  }
  market.count = instruments;
  for (int i = 0; i < instruments; ++i) {
    // Bases start at 3000, 3150, 3300 and 3450 for four instruments.
    const std::vector<BARDATA> bars = DayBars(static_cast<DWORD>(i) * 150);
    char path[MAX_PATH];
    CacheFilePath(market, CacheFile::kDayBars, kCodes[i], path, sizeof path);
    PutFile(path, bars.data(), bars.size() * sizeof(BARDATA));
  }
  scene.OpenPage(1000, 700);
  MVCDATA_12* cell = scene.page->Views()[0]->CellData;
  cell->klinePaneCount = 3;
  std::strcpy(cell->paneIndicators[0], "K");
  std::strcpy(cell->paneIndicators[1], "VOL");
  std::strcpy(cell->paneIndicators[2], "MACD");
  cell->infoVisible = 0;
  ViewRecord record;
  SetViewAttrDefaults(VIEW_KIND_KLINE, &record.attr);
  record.attr.instrument = STKPTR(0, 0, 0);
  record.attr.period = 8;
  view = dynamic_cast<TTechForm*>(scene.Show(record));
  view->SetZoomLevel(kZoom);
  // Handles the messages already queued, so that this work does not fall into a caller's timed
  // loop.
  platform::testing::PumpUntilIdle();
}

// The page closes while the loaded indicators still exist, the reverse of the order of
// construction.
KLineScene::~KLineScene() {
  scene.Close();
  gIndexManager.Clear();
}
