// DSINFO: the login server's answer, kept byte for byte in ..\cfg\dsinfo.dat,
// and the user rights and account date that a login hands to the main frame.
#pragma once

#include "platform/win/winapi.h"

constexpr int kMarketRightsSize = 96;  // one bit per (market 0-47, class 0-15)
constexpr int kNewsRightsSize = 16;    // one bit per news type 1-128

#pragma pack(push, 1)
struct DSINFO {
  WORD accountDate;  // day in bits 0-4, month 5-8, year 9-15
  BYTE marketRights[kMarketRightsSize];
  BYTE newsRights[kNewsRightsSize];
  BYTE dataServer[4];  // IPv4 address in dotted order
  // Echoed to the data server; their meaning is the login server's.
  DWORD loginValueA;
  WORD loginValueB;
  DWORD loginValueC;
};
#pragma pack(pop)
constexpr int kDsInfoSize = 128;
static_assert(sizeof(DSINFO) == kDsInfoSize);

struct UserRights {
  BYTE marketRights[kMarketRightsSize];
  BYTE newsRights[kNewsRightsSize];
  // year * 10000 + month * 100 + day, with the 7-bit year as stored.
  DWORD accountDate;
};

UserRights RightsOf(const DSINFO& info);
