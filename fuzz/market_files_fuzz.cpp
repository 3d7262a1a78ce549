// The load of the markets over any bytes in one of its files, laid out as
// file_input.h says: ..\cfg\mkinfo.cfg, ..\cfg\systime.dat, market 0's name
// table or its quote file, the others as the universe has them. What loads
// is then asked what the program asks of it: every instrument found by its
// code, the classes' sessions at every few minutes, the staleness of a file
// written now, and the times shifted by the zone made current, which the
// user's SETTING.INI names by the input's length. It runs in
// the throw-away installation (fuzz_tree.h), whose markets every input loads
// again; what it reaches is noted (reach.h).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "answered_gui.h"
#include "file_input.h"
#include "fuzz_tree.h"
#include "marketdata/cache/data_io.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/instruments/market_data.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/instruments/time_zones.h"
#include "marketdata/program_clock.h"
#include "platform/vcl/vcl.h"
#include "platform/win/shell/dialogs.h"
#include "platform/win/winapi.h"
#include "reach.h"
#include "tools/testserver/universe.h"

namespace {

constexpr char kMarketInfoFile[] = "..\\cfg\\mkinfo.cfg";
constexpr char kZoneFile[] = "..\\cfg\\systime.dat";
// Instruments looked up by code in each market, classes' minutes stepped.
constexpr int kLookedUp = 64;
constexpr int kMinuteStep = 7;
constexpr int kMinutesOfDay = 24 * 60;

// Market 0's table file `stem` as the universe names it.
std::string TablePath(const char* stem) {
  const testserver::Market& market = fuzztree::Universe().markets()[0];
  return "..\\data\\" + market.directory + "\\" + stem + "." + market.extension;
}

// A released market saves its quote file. Those of a loaded market file
// would go where its folder names point, which may be anywhere: they are
// pointed into a folder that does not exist, so that nothing is written.
void ReleaseLoadedMarkets() {
  for (int m = 0; m < kMaxMarkets; ++m) {
    TMarketData* market = MarketAt(m);
    if (!market) continue;
    std::strncpy(market->description.directory, "released", sizeof market->description.directory);
    std::strncpy(market->description.extension, "q", sizeof market->description.extension);
  }
  ReleaseMarkets();
}

// What the program asks of a loaded market.
void AskMarket(TMarketData& market) {
  market.SetMarketTime(gClock);
  const int looked = market.count < kLookedUp ? market.count : kLookedUp;
  for (int i = 0; i < looked; ++i) {
    char code[kCodeSize + 1] = {};
    std::memcpy(code, market.names[i].code, kCodeSize);
    if (code[0] && market.FindInstrumentIndex(code) < 0) std::abort();  // every listed code is found again
    market.ClassOfInstrument(i);
  }
  for (int cls = 0; cls <= market.description.classCount; ++cls) {
    market.MinutesPerDay(cls);
    for (int minute = 0; minute < kMinutesOfDay; minute += kMinuteStep) {
      market.ClockMinuteOfIndex(market.ElapsedTradingMinutes(minute, cls), cls);
      market.IsMinuteDayOver(cls, minute);
    }
    market.IsCacheFileStale(cls, gClock);
  }
}

// Each market's and class's times shifted by the zone the load made current.
void AskZones() {
  for (int m = 0; m < gMarketCount; ++m) {
    for (int cls = 0; cls < kMaxClasses; ++cls) {
      PACKTIME t = gClock;
      ShiftToZoneTime(gTimeZones, m, cls, t);
      int hour = 23;
      ShiftHourForZone(gTimeZones, m, cls, hour);
      PackSystemTimeForZone(gTimeZones, m, cls, 2026, 12, 31, 23, 59);
    }
  }
}

int PricedQuotes(const TMarketData& market) {
  static const STKREAL kEmpty{};
  int priced = 0;
  for (int i = 0; i < market.count; ++i) priced += std::memcmp(&market.quotes[i], &kEmpty, sizeof kEmpty) != 0;
  return priced;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzztree::Install();
  // A market that cannot load is told in a message box.
  fuzztree::StartAnsweredGui();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const auto choice = static_cast<fuzzinput::MarketFileChoice>(data[0] % fuzzinput::kMarketFiles);
  ++data;
  --size;
  ReleaseLoadedMarkets();
  fuzztree::PutMarketFiles();
  // The zone the user chose; choosing one writes SETTING.INI, which the
  // load does once.
  char settings[MAX_PATH];
  const std::string chosen = "[Parameter]\r\nTimeZone=" + std::to_string(size % kMaxTimeZones) + "\r\n";
  if (!fuzztree::PutFile(UserFilePath("SETTING.INI", settings, sizeof settings),
                         reinterpret_cast<const uint8_t*>(chosen.data()), chosen.size()))
    return 0;
  gTimeZones = {};
  std::string path;
  switch (choice) {
    case fuzzinput::kMarketInfo: path = kMarketInfoFile; break;
    case fuzzinput::kMarketZones: path = kZoneFile; break;
    case fuzzinput::kMarketNames: path = TablePath("nametbl"); break;
    case fuzzinput::kMarketQuotes: path = TablePath("real"); break;
    case fuzzinput::kMarketFiles: break;
  }
  if (path.empty() || !fuzztree::PutFile(path.c_str(), data, size)) return 0;
  const int loaded = LoadMarkets(true, nullptr);
  fuzzreach::Note("market-file", gMarketCount);
  fuzzreach::Note("zone-file", gTimeZones.count);
  if (loaded != 1) return 0;
  for (int m = 0; m < gMarketCount; ++m) {
    if (MarketAt(m)) AskMarket(*MarketAt(m));
  }
  AskZones();
  if (MarketAt(0)) {
    fuzzreach::Note("name-table", MarketAt(0)->count);
    fuzzreach::Note("quote-file", PricedQuotes(*MarketAt(0)));
  }
  return 0;
}
