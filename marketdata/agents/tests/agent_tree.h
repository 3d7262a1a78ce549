// Test fixture for the data agents: the cache tree of cache_tree.h, plain
// windows that record the WM_CHART_DATA they receive, writers for today's
// minute and tick files, and control of the grains market's clock and quote.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "marketdata/custom_messages.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/bars/day_files.h"
#include "marketdata/cache/tests/cache_tree.h"

namespace kxtest {

struct ChartNotice {
  HWND window;
  WPARAM w;
  LPARAM agent;
  bool operator==(const ChartNotice&) const = default;
};

inline std::vector<ChartNotice> gChartNotices;

inline LRESULT CALLBACK ChartWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CHART_DATA) {
    gChartNotices.push_back({hwnd, wParam, lParam});
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Grains (market 1, type 7, Beijing time) trades 09:00-10:15, 10:30-11:30 and
// 13:30-15:00: 225 minutes a day. Instrument "B2" is index 1.
constexpr int kB2 = 1;

class AgentTree : public CacheTree {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CacheTree::SetUp());
    static const bool registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = ChartWindowProc;
      wc.lpszClassName = "KxChartSubscriber";
      return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    gChartNotices.clear();
  }
  void TearDown() override {
    FreeDataAgents();
    for (HWND w : windows_) DestroyWindow(w);
    CacheTree::TearDown();
  }

  HWND NewWindow() {
    const HWND w = CreateWindowExA(0, "KxChartSubscriber", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                   nullptr);
    windows_.push_back(w);
    return w;
  }
  static UINT_PTR Sub(HWND w) { return reinterpret_cast<UINT_PTR>(w); }

  static STKPTR B2(int market = kGrains) { return STKPTR(market, 0, kB2); }
  static STKREAL& Quote(int market = kGrains) { return gMarkets[market]->quotes[kB2]; }
  // A new tick of B2's quote in `market`: opened at 195 after 185, ranging 190-210.
  static void SendDayTick(decltype(STKREAL::last) last, decltype(STKREAL::volume) volume, int market = kGrains) {
    STKREAL& q = Quote(market);
    q.prevClose = 185;
    q.open = 195;
    q.high = 210;
    q.low = 190;
    q.last = last;
    q.volume = volume;
    q.currentVolume = 10;
    DataAgentsOnQuote(B2(market), kChangeNewTick);
  }
  // Thursday 10 December 2026 at hh:mm Beijing time (8 or later).
  static void SetGrainsTime(int hour, int minute) {
    const SYSTEMTIME t = Utc(2026, 12, 10, hour - 8, minute);
    platform::SetClockOverride(&t);
    RefreshClock();
    for (int m = 0; m < gMarketCount; ++m) gMarkets[m]->SetMarketTime(gClock);
  }

  // A minute file whose records 0..n-1 close at 100 + i with cumulative
  // volume 10 * (i + 1).
  void WriteMinutes(int n, TRADEHEADER header = {}) {
    std::vector<BYTE> bytes(sizeof header + static_cast<size_t>(n) * sizeof(TRADEREC));
    memcpy(bytes.data(), &header, sizeof header);
    for (int i = 0; i < n; ++i) {
      const DWORD p = 100u + static_cast<DWORD>(i);
      const TRADEREC r{p, 10.0f * (i + 1), 0, 10.0f * (i + 1) * p, p, p + 1, p - 1};
      memcpy(bytes.data() + sizeof header + i * sizeof(TRADEREC), &r, sizeof r);
    }
    WriteCacheFile(PathOf(kGrains, CacheFile::kMinutes, "B2"), bytes.data(), bytes.size());
  }
  // Ticks with these prices and cumulative volumes at 09:00 + i, all between
  // bid and ask.
  void WriteTicks(const std::vector<std::pair<DWORD, float>>& ticks, int market = kGrains, float level = 0,
                  CacheFile file = CacheFile::kTicks) {
    std::vector<TICKREC> records;
    for (size_t i = 0; i < ticks.size(); ++i) {
      records.push_back(TICKREC{MakePackTime(2026, 12, 10, 9, static_cast<unsigned>(i)), ticks[i].first,
                                ticks[i].second, level, 2, {}});
    }
    WriteCacheFile(PathOf(market, file, "B2"), records.data(), records.size() * sizeof(TICKREC));
  }
  void WriteBars(CacheFile kind, const std::vector<BARDATA>& bars) {
    WriteCacheFile(PathOf(kGrains, kind, "B2"), bars.data(), bars.size() * sizeof(BARDATA));
  }

  template <typename Record>
  static const Record* Series(int agent, int& count) {
    return static_cast<const Record*>(GetDataAgentSeries(agent, count));
  }

 private:
  std::vector<HWND> windows_;
};

}  // namespace kxtest
