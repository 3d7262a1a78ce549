/*
 * Defines the shared requester pointer, null until a client installs itself.
 */
#include "marketdata/cache/cache_requester.h"

CacheRequester* gCacheRequester = nullptr;
