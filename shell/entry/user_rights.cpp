/*
 * Answers rights questions from two bit tables that Grant copies in, and maps news type names to
 * ids read from NewsType.ini. Until Grant and LoadNewsTypes have run, the zeroed tables refuse
 * everything.
 */
#include "shell/entry/user_rights.h"

#include <cstdio>
#include <cstring>

#include "shell/entry/user_files.h"

namespace {

constexpr unsigned kMarkets = 48;
constexpr unsigned kClasses = 15;
constexpr unsigned kNewsTypes = 128;
constexpr int kFirstNewsTypeId = 100;
constexpr int kLastNewsTypeId = 127;
// Leaves 14 bytes for a name plus its terminator.
constexpr int kNewsTypeNameRead = 15;

}  // namespace

RightsTable::RightsTable() {
  std::memset(market_, 0, sizeof market_);
  std::memset(news_, 0, sizeof news_);
  std::memset(newsTypes_, 0, sizeof newsTypes_);
}

void RightsTable::Grant(const BYTE (&market)[kMarketRightsSize], const BYTE (&news)[kNewsRightsSize]) {
  std::memcpy(market_, market, sizeof market_);
  std::memcpy(news_, news, sizeof news_);
}

bool RightsTable::HasMarketRight(unsigned market, unsigned cls) const {
  if (market >= kMarkets || cls >= kClasses) return false;
  // Each market takes 16 bits although only 15 classes are used. Market 1, class 2 is bit 18: byte
  // 2, mask 0x20.
  return Bit(market_, market * 16 + cls);
}

bool RightsTable::HasNewsRight(unsigned type) const {
  if (type == 0 || type > kNewsTypes) return false;
  return Bit(news_, type - 1);
}

bool RightsTable::HasNewsTypeRight(const char* name) const {
  // An empty name would otherwise match the first unused, zeroed row.
  if (!name || !*name) return false;
  for (const NewsTypeRow& row : newsTypes_) {
    if (std::strncmp(row.name, name, sizeof row.name) == 0) return HasNewsRight(row.id);
  }
  return false;
}

void RightsTable::LoadNewsTypes() {
  int rows = 0;
  for (int id = kFirstNewsTypeId; id <= kLastNewsTypeId && rows < kMaxNewsTypesRead; ++id) {
    char key[16];
    std::snprintf(key, sizeof key, "ID%d", id);
    char name[kNewsTypeNameRead] = {};
    GetPrivateProfileStringA("NEWSTYPE", key, "", name, sizeof name, kNewsTypeIni);
    if (!name[0]) continue;
    std::memcpy(newsTypes_[rows].name, name, sizeof name);
    newsTypes_[rows].id = static_cast<DWORD>(id);
    ++rows;
  }
}
