/*
 * Loads the markets in stages: time zones, descriptions, then each market's object and its tables.
 * Descriptions land in global arrays that the market loop reads, so they must be read first. The
 * first failure ends the loop, and the constructor turns that result into gDataLoadState -1.
 */
#include "marketdata/cache/data_io.h"

#include <algorithm>
#include <new>

#include "foundation/files/file_io.h"
#include "marketdata/cache/cache_paths.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/instruments/time_zones.h"

namespace {

constexpr char kMarketInfoFile[] = "..\\cfg\\mkinfo.cfg";
constexpr char kOutOfMemory[] = "内存不足，初始化失败。  ";
// A description whose folder or table extension could name a file outside the
// market's own folder.
constexpr char kBadDescription[] = "市场配置文件有误，初始化失败。  ";
constexpr char kErrorCaption[] = "错误";

void Notify(HWND progress, UINT message, WPARAM wParam, LPARAM lParam) {
  if (progress) SendMessageA(progress, message, wParam, lParam);
}

int Refuse(HWND progress, const char* text) {
  Notify(progress, WM_MARKET_LOAD_FAILED, 0, 0);
  MessageBoxA(nullptr, text, kErrorCaption, MB_OK | MB_ICONERROR | MB_TOPMOST);
  return 0;
}

}  // namespace

TDataIO::TDataIO(HWND progress) {
  gDataLoadState = 0;
  gMarketCount = 0;
  gFirstDataLoad = 1;
  ReleaseMarkets();
  if (!LoadMarkets(true, progress)) gDataLoadState = -1;
}

TDataIO::~TDataIO() { ReleaseMarkets(); }

int LoadMarketDescriptions() {
  const int file = FileOpen(kMarketInfoFile, "rb");
  if (file == -1) return 0;
  // Integer division drops a trailing partial record, and the cap keeps the read inside
  // gMarketInfos.
  const int records = static_cast<int>(std::min<DWORD>(FileGetSize(file) / kMkInfoSize, kMaxMarkets));
  gMarketCount = FileRead(file, gMarketInfos, kMkInfoSize, records) / kMkInfoSize;
  FileClose(file);
  for (int m = 0; m < gMarketCount; ++m) ClampMkInfoCounts(gMarketInfos[m]);
  return 1;
}

int LoadMarkets(bool replace, HWND progress) {
  if (replace) ReleaseMarkets();
  LoadTimeZones(gTimeZones);
  if (!LoadMarketDescriptions()) return 0;
  for (int m = 0; m < gMarketCount; ++m) {
    // Checked before the market is built, so a refused description never gets an object that could
    // use its folder.
    if (!HasSafeFolderNames(gMarketInfos[m])) return Refuse(progress, kBadDescription);
    auto* market = new (std::nothrow) TMarketData(m, gMarketInfos[m]);
    if (!market || market->error) {
      delete market;
      return Refuse(progress, kOutOfMemory);
    }
    // Without `replace` the slot may still hold an earlier market; it is destroyed only once its
    // successor exists.
    delete gMarkets[m];
    gMarkets[m] = market;
    Notify(progress, WM_MARKET_LOAD_PROGRESS, static_cast<WPARAM>(gMarketCount), m);
    // The market is already in its slot here, so one whose tables fail stays there until
    // ReleaseMarkets or a later load.
    if (!market->LoadTables(true)) {
      Notify(progress, WM_MARKET_LOAD_FAILED, 0, 0);
      return 0;
    }
  }
  Notify(progress, WM_MARKET_LOAD_DONE, 0, 0);
  // Reached only after every market has loaded; a failed load leaves the flag as it was.
  gFirstDataLoad = 0;
  return 1;
}
