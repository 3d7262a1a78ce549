// A market in memory for the series: one class with the sessions given, and
// the instrument description the series read, with a quote of the test's own.
#pragma once

#include <memory>
#include <vector>

#include "charts/series/series_instrument.h"
#include "marketdata/cache/tests/installation_tree.h"

namespace kxtest {

// 09:00-11:30 and 13:30-15:00: 240 minutes.
inline const std::vector<Session> kDaySessions = {{9 * 60, 11 * 60 + 30}, {13 * 60 + 30, 15 * 60}};

struct SeriesMarket {
  explicit SeriesMarket(int type = 2, std::vector<Session> sessions = kDaySessions)
      : table(0, MakeMarket(static_cast<BYTE>(type), "dce", "dc", 0, 4, {{sessions, 15 * 60 + 30}})) {}

  SeriesInstrument Instrument(DWORD divisor = 100, DWORD decimals = 2) {
    SeriesInstrument s;
    s.table = &table;
    s.instrument = STKPTR(0, 0, 0);
    s.marketType = table.description.type;
    s.divisor = divisor;
    s.decimals = decimals;
    s.minutesPerDay = table.description.classes[0].minutesPerDay + 1u;
    s.quote = &quote;
    return s;
  }

  TMarketData table;
  STKREAL quote{};
};

}  // namespace kxtest
