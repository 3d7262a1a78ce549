/*
 * Adapts instrument lookup and the data agents to the interface through which formulas reach other
 * instruments' bars.
 */
#include "formula/evaluation/market_data_source.h"

#include "marketdata/agents/data_agent.h"
#include "marketdata/instruments/instrument_lookup.h"

namespace {
// Plain codes are searched from this market up; the exchange form names
// markets 0 and 1.
constexpr int kFirstPlainCodeMarket = 2;
}  // namespace

bool MarketDataSource::FindInstrument(BYTE market, const char* code, ResolvedInstrument& out) {
  // For a plain code, found goes in as the first market to search and is read back below as the
  // market of the match.
  int found = market == kAnyMarket ? kFirstPlainCodeMarket : market;
  const STKNAME* name =
      market == kAnyMarket ? FindInstrumentByCode(code, found) : FindInstrumentInMarket(code, market);
  if (!name) return false;
  out.market = static_cast<BYTE>(found);
  out.index = name->index;
  out.priceDivisor = name->priceDivisor;
  return true;
}

int MarketDataSource::Acquire(const ResolvedInstrument& instrument, int agentKind, DWORD period, HWND window) {
  return AcquireDataAgent(STKPTR(instrument.market, 0, instrument.index), agentKind, period,
                          reinterpret_cast<UINT_PTR>(window), kSubscriberWindow);
}

void MarketDataSource::Release(int agent, HWND window) {
  // Must name the same window and subscriber kind as Acquire, since together they identify the
  // subscription.
  ReleaseDataAgent(agent, reinterpret_cast<UINT_PTR>(window), kSubscriberWindow);
}

const BARDATA* MarketDataSource::Series(int agent, int& count) {
  count = 0;
  const CDataAgent* entry = DataAgentAt(agent);
  // Agents can hold records of another size; the cast below is valid only for BARDATA.
  if (!entry || entry->recordSize != static_cast<int>(sizeof(BARDATA))) return nullptr;
  return static_cast<const BARDATA*>(GetDataAgentSeries(agent, count));
}
