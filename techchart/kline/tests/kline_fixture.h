// The K-line chart in a page over an in-memory futures market, with the
// system indicator store and a day file of 120 weekdays in the cache.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/testing/build_paths.h"
#include "charts/base/tests/chart_fixture.h"
#include "formula/language/indicator.h"
#include "formula/store/index_manager.h"
#include "marketdata/cache/cache_paths.h"
#include "techchart/install.h"
#include "techchart/kline/form/tech_form.h"

namespace kxtest {

namespace drive = platform::testing;

constexpr int kDays = 120;

// Weekdays back from 2026-12-11, oldest first, a slow rise with a dip.
inline std::vector<BARDATA> DayBars() {
  std::vector<BARDATA> bars;
  PACKTIME day = MakePackTime(2026, 12, 11);
  while (static_cast<int>(bars.size()) < kDays) {
    if (DayOfWeek(day) != 0 && DayOfWeek(day) != 6) {
      BARDATA b{};
      b.time = day;
      const DWORD base = 3000 + static_cast<DWORD>(bars.size() % 17) * 9;
      const bool falling = bars.size() % 3 == 0;
      b.open = falling ? base + 20 : base;
      b.close = falling ? base : base + 20;
      b.high = base + 30;
      b.low = base - 10;
      b.volume = 1000.0f + static_cast<float>(bars.size() * 10);
      b.amount = 123456789.0f;
      bars.push_back(b);
    }
    PrevDay(day);
  }
  std::reverse(bars.begin(), bars.end());
  return bars;
}

// The system indicator store written where the program reads it, and loaded.
inline void LoadSystemIndicators() {
  std::ifstream store(kxbuild::kSystemStore, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(store)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  WriteBytes("..\\cfg\\ZtIndexS.dat", bytes.data(), bytes.size());
  gIndexManager.Load();
}

// The cached day file of futures instrument `code`.
inline void WriteDayFile(const char* code, const std::vector<BARDATA>& bars) {
  (void)CreateDirectoryA("..\\data\\dce", nullptr);  // may exist already
  (void)CreateDirectoryA("..\\data\\dce\\day", nullptr);  // may exist already
  char path[MAX_PATH];
  CacheFilePath(*gMarkets[kFutures], CacheFile::kDayBars, code, path, sizeof path);
  WriteBytes(path, bars.data(), bars.size() * sizeof(BARDATA));
}

// A day chart of `instrument`.
inline ViewRecord DayChartRecord(STKPTR instrument = STKPTR(kFutures, 0, 0)) {
  ViewRecord record;
  SetViewAttrDefaults(VIEW_KIND_KLINE, &record.attr);
  record.attr.instrument = instrument;
  record.attr.period = 8;
  return record;
}

// The first pixel where two grabs differ, or "" when none does.
inline std::string FirstDifference(const drive::WindowImage& a, const drive::WindowImage& b) {
  if (a.width != b.width || a.height != b.height) return "sizes differ";
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return std::to_string(x) + "," + std::to_string(y);
  return "";
}

class TechFormTest : public ChartFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ChartFixture::SetUp());
    InstallTechCharts();
    LoadSystemIndicators();
    WriteDayFile("a01", DayBars());
  }
  void TearDown() override {
    RegisterViewKind(VIEW_KIND_KLINE, nullptr);
    ChartFixture::TearDown();
    gIndexManager.Clear();
  }

  TTechForm* OpenKLine(int panes = 3, int width = 900, int height = 560) {
    OpenPage(width, height);
    MVCDATA_12* cell = page->Views()[0]->CellData;
    cell->klinePaneCount = static_cast<DWORD>(panes);
    const char* names[] = {"K", "VOL", "MACD", "KDJ", "RSI", "VOL", "VOL", "VOL", "VOL"};
    for (int i = 0; i < kMaxPanes; ++i) std::strcpy(cell->paneIndicators[i], names[i]);
    cell->infoVisible = 0;
    auto* view = dynamic_cast<TTechForm*>(page->ReplaceView(*page->Views()[0]->Cell(), DayChartRecord(), true));
    Settle();
    return view;
  }
  static void Shot(TTechForm* view, const char* name) {
    if (const char* dir = std::getenv("KX_SHOT_DIR")) drive::SaveWindowPng(view->Handle(), (std::string(dir) + "/" + name).c_str());
  }
};

}  // namespace kxtest
