#include "shell/frame/window/view_instruments.h"

#include <cstring>
#include <string>
#include <vector>

#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/instruments/markets.h"
#include "shell/page/views.h"

namespace {

struct NotedInstrument {
  const TMultiViewChild* view;
  int market;
  std::string code;
};

// Between the notice before a table is replaced and the one after it.
std::vector<NotedInstrument> gNoted;

}  // namespace

void NoteViewInstruments(TMultiViewMain* page, int market) {
  gNoted.clear();
  ForPageViews(page, [market](TMultiViewChild& view) {
    if (view.Attr.instrument.market != market) return;
    if (const STKNAME* name = GetInstrument(view.Attr.instrument))
      gNoted.push_back({&view, market, std::string(name->code, strnlen(name->code, sizeof name->code))});
  });
}

void FollowViewInstruments(TMultiViewMain* page, int market, bool resetCharts) {
  std::vector<NotedInstrument> noted;
  noted.swap(gNoted);
  TMarketData* table = MarketAt(market);
  if (!table) return;
  ForPageViews(page, [&](TMultiViewChild& view) {
    for (const NotedInstrument& n : noted) {
      if (n.view != &view || n.market != market || view.Attr.instrument.market != market) continue;
      const int index = table->FindInstrumentIndex(n.code.c_str());
      if (index < 0 || index == view.Attr.instrument.index) return;
      view.Attr.instrument = STKPTR(market, 0, index);
      if (resetCharts && IsChartView(view))
        if (auto* roads = dynamic_cast<ViewRoads*>(&view)) roads->ResetDay();
      return;
    }
  });
}
