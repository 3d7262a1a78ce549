// Walks over the views of the open page, from the last to the first, as the
// frame's roads do; a view that leaves the page during the walk is skipped.
#pragma once

#include <vector>

#include "shell/page/multi_view_main.h"
#include "shell/view/roads.h"

inline bool IsChartView(const TMultiViewChild& view) {
  return view.Attr.kind == VIEW_KIND_TREND || view.Attr.kind == VIEW_KIND_KLINE;
}

template <typename Visit>
void ForPageViews(TMultiViewMain* page, Visit visit) {
  if (!page) return;
  const std::vector<TMultiViewChild*> views = page->Views();
  for (auto it = views.rbegin(); it != views.rend(); ++it)
    if (page->HasView(*it)) visit(**it);
}

// The views of one kind that implement ViewRoads.
template <typename Visit>
void ForPageRoads(TMultiViewMain* page, short kind, Visit visit) {
  ForPageViews(page, [&](TMultiViewChild& view) {
    if (view.Attr.kind != kind) return;
    if (auto* roads = dynamic_cast<ViewRoads*>(&view)) visit(view, *roads);
  });
}

// The one road of replies to the views: every view of the page that shows
// the reply's key takes it, and no other.
inline void DeliverReply(TMultiViewMain* page, const ReplyKey& key) {
  ForPageViews(page, [&](TMultiViewChild& view) {
    auto* roads = dynamic_cast<ViewRoads*>(&view);
    if (roads && view.Loaded && roads->Shows(key)) roads->TakeReply(key);
  });
}

// Zeroes the quotes and per-instrument records of every class of a market
// (all markets for -1): a new link starts from what the server sends.
void ResetClassQuotesOfMarket(int market);
