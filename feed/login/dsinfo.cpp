/*
 * Copies the rights out of a login answer and unpacks its date.
 */
#include "feed/login/dsinfo.h"

#include <cstring>

UserRights RightsOf(const DSINFO& info) {
  UserRights rights{};
  std::memcpy(rights.marketRights, info.marketRights, kMarketRightsSize);
  std::memcpy(rights.newsRights, info.newsRights, kNewsRightsSize);
  const DWORD day = info.accountDate & 0x1F;
  const DWORD month = (info.accountDate >> 5) & 0x0F;
  const DWORD year = info.accountDate >> 9;
  // 12910 holds day 14, month 3, year 25 and becomes 250314.
  rights.accountDate = year * 10000 + month * 100 + day;
  return rights;
}
