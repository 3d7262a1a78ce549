/*
 * Defines the program-wide requester pointer, null until one is installed; nothing here owns or
 * frees it.
 */
#include "marketdata/cache_requester.h"

CacheRequester* gCacheRequester = nullptr;
