// Test fixture: an installation tree with three loaded markets and their
// cache folders, the program clock set, and a recorder in place of the
// request client. Writers for cache files with a chosen last-write time.
#pragma once

#include <string>
#include <vector>

#include "foundation/containers/bardata.h"
#include "marketdata/cache/cache_paths.h"
#include "marketdata/cache/cache_requester.h"
#include "marketdata/cache/data_io.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/cache/tests/installation_tree.h"

namespace kxtest {

// Market numbers of the fixture.
constexpr int kMetals = 0;  // type 2, night session, 465 minutes a day
constexpr int kGrains = 1;  // type 7, Beijing time, 225 minutes, roll 08:50
constexpr int kStocks = 2;  // type 1 (amounts summed), 240 minutes, roll 08:50

struct Request {
  std::string kind;
  int market;
  int index;
  DWORD value;  // tick-summary value, trend date or period code
  DWORD requester;
  bool operator==(const Request&) const = default;
};

class RecordingRequester : public CacheRequester {
 public:
  void RequestTicks(int market, int index, DWORD requester) override {
    requests.push_back({"ticks", market, index, 0, requester});
  }
  void RequestTickSummary(int market, int index, int value, DWORD requester) override {
    requests.push_back({"summary", market, index, static_cast<DWORD>(value), requester});
  }
  void RequestTrades(int market, int index, DWORD requester) override {
    requests.push_back({"trades", market, index, 0, requester});
  }
  void RequestTrend(int market, int index, PACKTIME date, DWORD requester) override {
    requests.push_back({"trend", market, index, date, requester});
  }
  void RequestHistory(int market, int index, int periodCode, int n, int older, DWORD requester) override {
    requests.push_back({"history", market, index, static_cast<DWORD>(periodCode * 10000 + n * 10 + older), requester});
  }
  std::vector<Request> requests;
};

inline std::vector<MKINFO> CacheMarkets() {
  return {
      MakeMarket(2, "SHFE", "shf", kNightMarketOffset, 20, {{{{0, 240}, {720, 795}, {810, 870}, {990, 1080}}, 1420}}),
      MakeMarket(7, "CZCE", "czc", 8, 20, {{{{540, 615}, {630, 690}, {810, 900}}, 530}}),
      MakeMarket(1, "SSE", "sse", 8, 20, {{{{570, 690}, {780, 900}}, 530}}),
  };
}

class CacheTree : public InstallationTree {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(InstallationTree::SetUp());
    SetClock(2026, 12, 10, 1, 30);  // Thursday 09:30 Beijing time
    markets_ = CacheMarkets();
    WriteMkInfo(markets_);
    for (const MKINFO& m : markets_) {
      WriteNameTable(m, {{"A1", "a", 0}, {"B2", "b", 0}, {"C3", "c", 0}});
      const std::string folder = std::string("..\\data\\") + m.directory;
      for (const char* sub : {"tick", "trend", "min1", "min", "hour", "day"}) {
        (void)CreateDirectoryA((folder + "\\" + sub).c_str(), nullptr);  // may exist already
      }
    }
    ASSERT_EQ(LoadMarkets(true, nullptr), 1);
    gCacheRequester = &requester;
  }
  void TearDown() override {
    gCacheRequester = nullptr;
    InstallationTree::TearDown();
  }

  static std::string PathOf(int market, CacheFile kind, const char* code) {
    char path[MAX_PATH];
    return CacheFilePath(*gMarkets[market], kind, code, path, sizeof path);
  }

  // Writes the file and sets its last-write time (UTC).
  static void WriteCacheFile(const std::string& path, const void* bytes, size_t size, const SYSTEMTIME& written) {
    WriteBytes(path, bytes, size);
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    FILETIME time;
    SystemTimeToFileTime(&written, &time);
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
    CloseHandle(file);
  }
  // Written now, by the test clock.
  static void WriteCacheFile(const std::string& path, const void* bytes, size_t size) {
    SYSTEMTIME now;
    GetSystemTime(&now);
    WriteCacheFile(path, bytes, size, now);
  }

  RecordingRequester requester;

 private:
  std::vector<MKINFO> markets_;
};

inline BARDATA Bar(PACKTIME time, DWORD open, DWORD high, DWORD low, DWORD close, float volume = 1,
                   float amount = 0) {
  return BARDATA{time, close, open, high, low, volume, amount, close};
}

}  // namespace kxtest
