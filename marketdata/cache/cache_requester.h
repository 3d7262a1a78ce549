// Where the cache loaders ask for missing or newer data while a request
// client exists: it installs itself here. Each request names the instrument
// by market number and name-table index, and carries the requester id that
// its reply is announced with.
#pragma once

#include "foundation/files/packtime.h"

class CacheRequester {
 public:
  virtual ~CacheRequester() = default;
  virtual void RequestTicks(int market, int index, DWORD requester) = 0;
  virtual void RequestTickSummary(int market, int index, int value, DWORD requester) = 0;
  virtual void RequestTrades(int market, int index, DWORD requester) = 0;
  // `date` with the time bits cleared.
  virtual void RequestTrend(int market, int index, PACKTIME date, DWORD requester) = 0;
  virtual void RequestHistory(int market, int index, int periodCode, int n, int older, DWORD requester) = 0;
};

// The request client, or null when there is none (offline browsing).
extern CacheRequester* gCacheRequester;
