/*
 * Ties one request client to the cache loaders, the name-table loading and the request queue
 * through a static hooks object. Loader calls are passed on to the free request functions, while
 * the queue's send callback reaches the client directly. InstallRequestClient must come before
 * OpenRequestTraffic, which resumes the queue that uses that callback; RemoveRequestClient
 * withdraws the pointers and the callback together.
 */
#include "feed/requests/request_hooks.h"

#include "feed/replies/name_table_download.h"
#include "feed/link/normal_clnt.h"
#include "feed/replies/reply_dispatch.h"
#include "feed/requests/request_kinds.h"
#include "feed/requests/request_operations.h"
#include "feed/requests/request_queue.h"
#include "marketdata/cache/cache_requester.h"
#include "marketdata/instruments/name_table_source.h"

namespace {

class RequestClientHooks : public CacheRequester, public NameTableSource {
 public:
  TNormalClnt* client = nullptr;

  void RequestTicks(int market, int index, DWORD requester) override { ::RequestTicks(market, index, requester); }
  void RequestTickSummary(int market, int index, int value, DWORD requester) override {
    ::RequestTickSummary(market, index, static_cast<DWORD>(value), requester);
  }
  void RequestTrades(int market, int index, DWORD requester) override { ::RequestTrades(market, index, requester); }
  void RequestTrend(int market, int index, PACKTIME date, DWORD requester) override {
    ::RequestTrend(market, index, date, requester);
  }
  void RequestHistory(int market, int index, int periodCode, int n, int older, DWORD requester) override {
    ::RequestHistory(market, index, periodCode, n, older != 0, requester);
  }
  int DownloadNameTable(TMarketData& market) override {
    return client ? ::DownloadNameTable(*client, market) : -1;
  }
  // A failed download leaves the link in an unknown state: it is closed.
  void Discard() override {
    // RemoveRequestClient clears `client`, so the pointer is kept here for OnClose.
    TNormalClnt* failed = client;
    RemoveRequestClient();
    if (failed) failed->OnClose(0);
  }
};

RequestClientHooks gHooks;

}  // namespace

void InstallRequestClient(TNormalClnt& client) {
  ResetReplyState();
  gHooks.client = &client;
  gCacheRequester = &gHooks;
  gNameTableSource = &gHooks;
  // The link is open for queued requests once it went asynchronous; before,
  // the session start reads its answers blocking.
  gReqQueue.hooks().send = [&client](const REQINFO& r) {
    // The callback keeps a reference, so the client must live until RemoveRequestClient clears it.
    return client.Handle() != INVALID_SOCKET && client.WriteNotify() ? SendRequest(client, r) : kSendLinkDown;
  };
}

int OpenRequestTraffic(TNormalClnt& client) {
  // Without a working link the queue is not resumed and stays as it was.
  if (!client.RearmSelect()) return 0;
  gReqQueue.Resume();
  return 1;
}

void RemoveRequestClient() {
  gHooks.client = nullptr;
  // Another object installed since then is left in place.
  if (gCacheRequester == &gHooks) gCacheRequester = nullptr;
  if (gNameTableSource == &gHooks) gNameTableSource = nullptr;
  gReqQueue.hooks().send = nullptr;
  ResetReplyState();
}
