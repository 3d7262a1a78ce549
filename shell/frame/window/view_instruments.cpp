/*
 * Keeps views on the same instruments while a market's name table is replaced. The first pass
 * turns each view's table positions into codes and stores them in gNoted; the second, run once the
 * new table is in place, looks the codes up there and writes the new positions back. Both passes
 * must be given the same market, or no note matches.
 */
#include "shell/frame/window/view_instruments.h"

#include <cstring>
#include <string>
#include <vector>

#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/instruments/markets.h"
#include "shell/page/views.h"
#include "shell/view/roads.h"

namespace {

struct NotedInstrument {
  const TMultiViewChild* view;
  int market;
  std::string code;                 // empty when the view's own is of another market
  std::vector<std::string> others;  // the chart's other instruments', in its order
};

// Between the notice before a table is replaced and the one after it.
std::vector<NotedInstrument> gNoted;

std::string CodeOf(STKPTR instrument, int market) {
  if (instrument.market != market) return {};
  const STKNAME* name = GetInstrument(instrument);
  // The length is bounded by the array, so a code that fills it without a terminating zero is
  // still read correctly.
  return name ? std::string(name->code, strnlen(name->code, sizeof name->code)) : std::string();
}

}  // namespace

void NoteViewInstruments(TMultiViewMain* page, int market) {
  gNoted.clear();
  ForPageViews(page, [market](TMultiViewChild& view) {
    NotedInstrument noted{&view, market, CodeOf(view.Attr.instrument, market), {}};
    // One entry is added per instrument, an empty one for another market, so positions keep
    // matching the chart's own list.
    if (const auto* roads = dynamic_cast<const ViewRoads*>(&view))
      for (STKPTR other : roads->OtherInstruments()) noted.others.push_back(CodeOf(other, market));
    gNoted.push_back(std::move(noted));
  });
}

void FollowViewInstruments(TMultiViewMain* page, int market) {
  std::vector<NotedInstrument> noted;
  // Taking the notes out before the table check empties gNoted even when the market has no table.
  noted.swap(gNoted);
  TMarketData* table = MarketAt(market);
  if (!table) return;
  // The new place of a noted code, or -1 when the new table lacks it.
  const auto placeOf = [table](const std::string& code) {
    return code.empty() ? -1 : table->FindInstrumentIndex(code.c_str());
  };
  ForPageViews(page, [&](TMultiViewChild& view) {
    const NotedInstrument* n = nullptr;
    for (const NotedInstrument& candidate : noted)
      if (candidate.view == &view && candidate.market == market) n = &candidate;
    bool ownMoved = false;
    if (n && view.Attr.instrument.market == market) {
      const int index = placeOf(n->code);
      // A code noted at index 5 and found at 7 moves the view; found at 5 again, or not found
      // (-1), it leaves the view alone.
      if (index >= 0 && index != view.Attr.instrument.index) {
        view.Attr.instrument = STKPTR(market, 0, index);
        ownMoved = true;
      }
    }
    auto* roads = dynamic_cast<ViewRoads*>(&view);
    if (!roads) return;
    std::vector<STKPTR> others = roads->OtherInstruments();
    // Notes pair with instruments by position, so a list whose length has changed since is left as
    // it is.
    if (n && n->others.size() == others.size())
      for (size_t k = 0; k < others.size(); ++k) {
        const int index = others[k].market == market ? placeOf(n->others[k]) : -1;
        if (index >= 0) others[k] = STKPTR(market, others[k].cls, index);
      }
    roads->FollowNameTable(others, ownMoved);
  });
}
