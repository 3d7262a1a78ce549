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

std::string_view FieldText(const char* field, int size) {
  return std::string_view(field, static_cast<size_t>(FieldLength(field, size)));
}

std::string_view DirectoryOf(const MKINFO& description) {
  return FieldText(description.directory, sizeof description.directory);
}

constexpr unsigned char kGbkFirstLead = 0x81, kGbkLastLead = 0xFE;
constexpr unsigned char kGbkFirstTrail = 0x40, kGbkLastTrail = 0xFE, kGbkNoTrail = 0x7F;

bool IsGbkTrailByte(unsigned char byte) {
  return byte >= kGbkFirstTrail && byte <= kGbkLastTrail && byte != kGbkNoTrail;
}

bool IsGbkLeadByte(unsigned char byte) { return byte >= kGbkFirstLead && byte <= kGbkLastLead; }

char* Emptied(char* out, int size) {
  if (out && size > 0) out[0] = '\0';
  return out;
}

}  // namespace

bool IsSafeCacheName(std::string_view name) {
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  const size_t size = name.size();
  for (size_t i = 0; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte < 0x20 || byte == 0x7F || byte == '\\' || byte == '/' || byte == ':') return false;
    if (!IsGbkLeadByte(byte)) continue;
    // A lead byte must start a whole double-byte character. As the last byte
    // it would take the separator or text that follows the name as its second
    // byte; before a digit it starts a four-byte character, which the host's
    // names do not give back, and cut short it maps to one host folder alone
    // and to another with a separator after it. A second byte "\" is refused
    // as well, though GBK allows it.
    if (i + 1 == size || !IsGbkTrailByte(static_cast<unsigned char>(name[i + 1])) || name[i + 1] == '\\') return false;
    ++i;
  }
  return true;
}

bool IsSafeCacheCode(const char* code) { return code && IsSafeCacheName(code); }

bool HasSafeFolderNames(const MKINFO& description) {
  const std::string_view extension = FieldText(description.extension, sizeof description.extension);
  return IsSafeCacheName(DirectoryOf(description)) && (extension.empty() || IsSafeCacheName(extension));
}

bool MarketDataPath(const TMarketData& market, const char* folder, const char* before, const char* name,
                    const char* after, char* out, int size, const char* dataFolder) {
  if (!out || size <= 0) return false;
  const std::string_view directory = DirectoryOf(market.description);
  if (!IsSafeCacheName(directory) || (name && !IsSafeCacheCode(name))) {
    Emptied(out, size);
    return false;
  }
  const char* sub = folder ? "\\" : "";
  const int written =
      name ? snprintf(out, static_cast<size_t>(size), "%s%s\\%.*s%s%s\\%s%s%s", gDataRoot, dataFolder,
                      static_cast<int>(directory.size()), directory.data(), sub, folder ? folder : "",
                      before ? before : "", name, after ? after : "")
           : snprintf(out, static_cast<size_t>(size), "%s%s\\%.*s%s%s", gDataRoot, dataFolder,
                      static_cast<int>(directory.size()), directory.data(), sub, folder ? folder : "");
  if (written < 0 || written >= size) {
    Emptied(out, size);
    return false;
  }
  return true;
}

char* CacheFolderPath(const TMarketData& market, CacheFile kind, char* out, int size) {
  MarketDataPath(market, NameOf(kind).folder, nullptr, nullptr, nullptr, out, size);
  return out;
}

char* CacheFilePath(const TMarketData& market, CacheFile kind, const char* code, char* out, int size) {
  char extension[8];
  snprintf(extension, sizeof extension, ".%s", NameOf(kind).extension);
  MarketDataPath(market, NameOf(kind).folder, nullptr, code, extension, out, size);
  return out;
}

void DeleteCacheFile(const TMarketData& market, CacheFile kind, const char* code) {
  char path[MAX_PATH];
  // May be absent; one that stays takes in the data the reload downloads again.
  if (*CacheFilePath(market, kind, code, path, sizeof path)) (void)DeleteFileA(path);
}

char* TrendDayFilePath(const TMarketData& market, const char* code, PACKTIME date, char* out, int size) {
  char day[16];
  snprintf(day, sizeof day, "%u.trn", static_cast<unsigned>(date & ~kPackTimeBits));
  MarketDataPath(market, "trend", nullptr, code, day, out, size);
  return out;
}
