// An alarm engine over a made-up naming of two markets, quotes and divisors
// the test sets, a clock it moves and a folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/testing/process/temp_dir.h"
#include "trading/alarm/alarm_engine.h"

namespace kxtest {

// Market "SHFE" is 1, "DCE" 2; code "c<n>" is index n.
inline InstrumentNaming FakeNaming() {
  InstrumentNaming naming;
  naming.find = [](const char* market, const char* code, STKPTR& out) {
    const int m = std::string(market) == "SHFE" ? 1 : std::string(market) == "DCE" ? 2 : -1;
    // At least one character must follow the 'c'. Atoi gives 0 for text that is not a number, so
    // "cx" would be found as index 0.
    if (m < 0 || code[0] != 'c' || !code[1]) return false;
    const int index = std::atoi(code + 1);
    if (index >= 500) return false;  // no longer in the name table
    out = STKPTR(m, 0, index);
    return true;
  };
  naming.name = [](STKPTR s, char (&market)[kMarketNameField], char (&code)[kCodeField]) {
    // Unlike find, this sets no upper bound on the index. An item on index 600 can therefore be
    // saved as "c600" and then not be found when the file is loaded, which the list file tests
    // rely on.
    if (s.market != 1 && s.market != 2) return false;
    std::snprintf(market, sizeof market, "%s", s.market == 1 ? "SHFE" : "DCE");
    std::snprintf(code, sizeof code, "c%d", s.index);
    return true;
  };
  return naming;
}

// Prices are whole units to be divided by the divisor: at 100, a last of 5000 is 50.00. A bid or
// ask left at 0 stands for no price.
inline STKREAL Quote(DWORD last, DWORD bid = 0, DWORD ask = 0) {
  STKREAL quote{};
  quote.last = last;
  quote.bids[0].price = bid;
  quote.asks[0].price = ask;
  return quote;
}

class AlarmEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { engine = std::make_unique<TAlarmEngine>(Services()); }

  AlarmServices Services() {
    AlarmServices services;
    services.userDir = ".\\";
    services.naming = FakeNaming();
    services.quoteOf = [this](STKPTR s) -> const STKREAL* {
      // The mask clears bits 8 to 15 of the packed key. SetQuote must use the same mask, or a
      // quote stored there would not be found here.
      auto it = quotes.find(s.Packed() & 0xFFFF00FFu);
      return it == quotes.end() ? nullptr : &it->second;
    };
    services.divisorOf = [this](STKPTR) { return divisor; };
    services.tickCount = [this] { return tick; };
    services.localTime = [](SYSTEMTIME& t) { t = SYSTEMTIME{2026, 12, 6, 12, 10, 30, 0, 0}; };
    services.fileExists = [this](const char* path) { return waves.count(path) > 0; };
    services.postToFrame = [this](UINT message) { posted.push_back(message); };
    services.warn = [this](const char* text) { warnings.push_back(text); };
    // With no thread to take them, queued sounds stay until a test drains them through Queued.
    services.startSoundThread = false;
    return services;
  }
  void SetQuote(STKPTR s, const STKREAL& q) { quotes[s.Packed() & 0xFFFF00FFu] = q; }
  // Everything queued, in play order.
  std::vector<std::string> Queued() {
    std::vector<std::string> played;
    char path[kSoundPathSize];
    while (engine->Sounds().Take(path)) played.push_back(path);
    return played;
  }

  // Members are destroyed in reverse order, so the engine goes first. Its services point back into
  // this fixture and it saves its lists as it goes, so the folder, quotes and vectors must outlive
  // it.
  platform::ScopedTempDir folder;
  std::map<DWORD, STKREAL> quotes;
  DWORD divisor = 100;
  DWORD tick = 1000;
  std::set<std::string> waves;
  std::vector<UINT> posted;
  std::vector<std::string> warnings;
  std::unique_ptr<TAlarmEngine> engine;
};

}  // namespace kxtest
