/*
 * Reads the switch from the user's file at each call; a missing key means off.
 */
#include "marketdata/bars/today_only.h"

#include "marketdata/cache/data_paths.h"
#include "platform/win/winapi.h"

bool TodayMinutesOnlySetting() {
  char path[MAX_PATH];
  return GetPrivateProfileIntA("UI", "TodayMinOnly", 0, UserFilePath("defui.ini", path, sizeof path)) != 0;
}
