#include "marketdata/cache/cache_paths.h"

#include <cstdio>
#include <cstring>

#include "marketdata/cache/data_paths.h"
#include "marketdata/instruments/field_text.h"
#include "marketdata/instruments/market_data.h"
#include "platform/win/winapi.h"

namespace {

struct CacheFileName {
  const char* folder;
  const char* extension;
};

constexpr CacheFileName kNames[] = {
    {"tick", "tik"}, {"tick", "nnt"}, {"tick", "trd"}, {"trend", "trn"},
    {"min1", "m1"},  {"min", "min"},  {"hour", "hr"},  {"day", "day"},
};

const CacheFileName& NameOf(CacheFile kind) { return kNames[static_cast<int>(kind)]; }

int DirectoryLength(const TMarketData& market) {
  return FieldLength(market.description.directory, sizeof market.description.directory);
}

}  // namespace

char* CacheFolderPath(const TMarketData& market, CacheFile kind, char* out, int size) {
  snprintf(out, static_cast<size_t>(size), "%sdata\\%.*s\\%s", gDataRoot, DirectoryLength(market),
           market.description.directory, NameOf(kind).folder);
  return out;
}

char* CacheFilePath(const TMarketData& market, CacheFile kind, const char* code, char* out, int size) {
  snprintf(out, static_cast<size_t>(size), "%sdata\\%.*s\\%s\\%s.%s", gDataRoot, DirectoryLength(market),
           market.description.directory, NameOf(kind).folder, code, NameOf(kind).extension);
  return out;
}

bool IsSafeCacheCode(const char* code) {
  if (!code || !code[0]) return false;
  if (std::strstr(code, "..")) return false;
  return std::strpbrk(code, "\\/:") == nullptr;
}

void DeleteCacheFile(const TMarketData& market, CacheFile kind, const char* code) {
  if (!IsSafeCacheCode(code)) return;
  char path[MAX_PATH];
  CacheFilePath(market, kind, code, path, sizeof path);
  DeleteFileA(path);
}

char* TrendDayFilePath(const TMarketData& market, const char* code, PACKTIME date, char* out, int size) {
  snprintf(out, static_cast<size_t>(size), "%sdata\\%.*s\\trend\\%s%u.trn", gDataRoot, DirectoryLength(market),
           market.description.directory, code, static_cast<unsigned>(date & ~kPackTimeBits));
  return out;
}
