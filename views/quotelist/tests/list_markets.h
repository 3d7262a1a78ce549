// Markets in memory for quote-list tests: one market per entry, of a given
// market type, with its instruments' names, divisors, decimals and quotes set
// directly. Run it inside a temporary folder.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "marketdata/instruments/markets.h"

namespace kxtest {

// The defaults let a test give just a code and a name; a stored price of 1234 then stands for
// 12.34.
struct ListInstrument {
  std::string code;
  std::string name;
  DWORD divisor = 100;
  BYTE decimals = 2;
  STKREAL quote{};
};

// Fills the global market table, so only one instance should be alive at a time: the constructor
// releases whatever markets were there, and the destructor releases these.
class ListMarkets {
 public:
  ListMarkets(int type, const std::vector<ListInstrument>& instruments) : ListMarkets({{type, instruments}}) {}
  explicit ListMarkets(const std::vector<std::pair<int, std::vector<ListInstrument>>>& markets) {
    ReleaseMarkets();
    gMarketCount = static_cast<int>(markets.size());
    for (size_t m = 0; m < markets.size(); ++m) {
      const auto& [type, instruments] = markets[m];
      MKINFO info{};
      info.type = static_cast<BYTE>(type);
      std::snprintf(info.directory, sizeof info.directory, "m%zu", m);
      // One slot more than the instruments given, so the index just past the last one is still
      // below the capacity.
      info.capacity = static_cast<WORD>(instruments.size() + 1);
      info.classCount = 1;
      auto* table = new TMarketData(static_cast<int>(m), info);
      gMarkets[m] = table;
      for (size_t i = 0; i < instruments.size(); ++i) {
        STKNAME& name = table->names[i];
        name.market = static_cast<BYTE>(m);
        name.index = static_cast<WORD>(i);
        std::strncpy(name.code, instruments[i].code.c_str(), kCodeSize - 1);
        std::strncpy(name.name, instruments[i].name.c_str(), kInstrumentNameSize - 1);
        name.priceDivisor = instruments[i].divisor;
        name.volumeDivisor = 1;
        name.decimals = instruments[i].decimals;
        table->quotes[i] = instruments[i].quote;
      }
      table->count = static_cast<int>(instruments.size());
    }
  }
  ~ListMarkets() {
    ReleaseMarkets();
    gMarketCount = 0;
  }
  // A copy would release the same global markets a second time when destroyed.
  ListMarkets(const ListMarkets&) = delete;
  ListMarkets& operator=(const ListMarkets&) = delete;

  // Gives the live quote, so a test can change it after construction. Neither index is checked.
  STKREAL& Quote(int market, int index) { return gMarkets[market]->quotes[index]; }
};

// Open, high and low all take the last price, and fields not named here are zero. Quote(1000,
// 1100) is a rise of 10%.
inline STKREAL Quote(DWORD prevClose, DWORD last, float volume = 0, float amount = 0) {
  STKREAL q{};
  q.prevClose = prevClose;
  q.last = last;
  q.open = q.high = q.low = last;
  q.volume = volume;
  q.amount = amount;
  return q;
}

}  // namespace kxtest
