// TMFrame::RebuildSubscription: the push list follows what is on screen and
// in the background, in priority order, within what the user may see.
#include <algorithm>

#include "feed/link/normal_clnt.h"
#include "feed/link/realdata_clnt.h"
#include "feed/requests/request_operations.h"
#include "marketdata/blocks/block_group.h"
#include "shell/entry/block_catalogue.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/instruments/markets.h"
#include "shell/frame/main_frame.h"
#include "shell/frame/window/service_standins.h"
#include "shell/page/multi_view_main.h"
#include "shell/frame/connection/subscription_keys.h"
#include "shell/view/roads.h"

namespace {

// An instrument also counts as arrived when its market, the market's records or its slot does not
// exist, since there is nothing to fill. Only an existing slot still unfilled puts a chart's
// instrument on the snapshot list.
bool InfoArrived(const STKPTR& instrument) {
  const TMarketData* market = MarketAt(instrument.market);
  return !market || !market->infos || instrument.index >= market->capacity || market->infos[instrument.index].filled;
}

}  // namespace

// Does nothing until both clients and a page exist. With newKeys zero the whole list is sent as
// new; otherwise it is sent only when it holds a key missing from the current subscription.
void TMFrame::RebuildSubscription(BYTE newKeys) {
  if (!gNormalClnt || !gRealDataClnt || !page_) return;
  auto push = std::make_unique<KeyList>(kSubscriptionGrowBy);
  auto snapshot = std::make_unique<KeyList>(kSubscriptionGrowBy);
  const auto granted = [this](const STKPTR& s) { return rights_.HasMarketRight(s.market, s.cls); };

  // Armed alarms and orders lead the list: they must fire whatever is on screen.
  if (gAlarm) gAlarm->CollectSubscriptions(*push, granted);
  const std::vector<TMultiViewChild*> views = page_->Views();
  // Walked from the last view to the first, so the keys of the later views stand nearer the front
  // and survive the cut.
  for (auto it = views.rbegin(); it != views.rend(); ++it) {
    TMultiViewChild* view = *it;
    view->CollectSubscriptions(*push);
    // A full snapshot list skips only the snapshot part; the view has already added its push keys.
    if (IsFull(*snapshot)) continue;
    if (view->Attr.kind == VIEW_KIND_REPORT) {
      if (auto* roads = dynamic_cast<ViewRoads*>(view)) roads->CollectRowsNeedingData(*snapshot);
    } else if (view->Attr.kind == VIEW_KIND_TREND || view->Attr.kind == VIEW_KIND_KLINE) {
      const STKPTR& s = view->Attr.instrument;
      if (!InfoArrived(s) && granted(s)) AddKey(*snapshot, KeyOf(s));
    }
  }
  for (int i = 0; i < gDataAgents.GetCount() && !IsFull(*push); ++i) {
    const STKPTR& s = gDataAgents.GetData()[i].instrument;
    if (granted(s)) AddKey(*push, KeyOf(s));
  }
  if (indexInstrument1_ != -1 && !IsFull(*push)) push->Add(STKMS{0, static_cast<WORD>(indexInstrument1_)});
  if (indexInstrument2_ != -1 && !IsFull(*push)) push->Add(STKMS{1, static_cast<WORD>(indexInstrument2_)});
  // The board's cells, last: the first members, as many as it shows.
  const BLOCKINFO* board =
      quoteBoard_->visible && gBlockGroup ? gBlockGroup->FindBlockById(quoteBoard_->blockId) : nullptr;
  if (board && board->members) {
    const int shown = std::min<int>(quoteBoard_->CellCount(), board->memberCount);
    for (int i = 0; i < shown && !IsFull(*push); ++i) {
      const BLOCKMEMBER& m = board->members[i];
      if (rights_.HasMarketRight(m.market, m.cls)) AddKey(*push, STKMS{m.market, m.instrument});
    }
  }
  // The alarm and view collectors are not stopped at the limit here, so the list may be too long.
  // The cut comes before the reordering, so it drops the tail of lowest priority and the fresh
  // count covers only keys still in the list.
  CutToLimit(*push);

  const int fresh = NewKeysFirst(*push, gRealDataClnt->Subscription, newKeys != 0);
  // The list is given up here and must not be touched afterwards. When nothing is new it stays
  // with the unique_ptr and is freed on return.
  if (fresh >= 0) gRealDataClnt->SubscribeInstruments(push.release(), static_cast<SHORT>(fresh), 1);
  if (snapshot->GetCount() > 0) {
    CutToLimit(*snapshot);
    RequestQuoteSnapshot(snapshot.release());
  }
}
