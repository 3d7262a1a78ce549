// TDataIO: the market load of one run. Reads the market descriptions of
// ..\cfg\mkinfo.cfg and creates one TMarketData per market, reporting
// progress to a window.
#pragma once

#include "platform/win/winapi.h"

// Progress messages, sent to the progress window given to the load.
// The load failed; wParam and lParam 0.
constexpr UINT WM_MARKET_LOAD_FAILED = WM_USER + 1701;
// Market lParam of wParam markets is about to load its tables.
constexpr UINT WM_MARKET_LOAD_PROGRESS = WM_USER + 1702;
// Every market loaded; wParam and lParam 0.
constexpr UINT WM_MARKET_LOAD_DONE = WM_USER + 1703;

class TDataIO {
 public:
  // Loads every market (replacing any loaded before); gDataLoadState
  // becomes -1 when that fails. `progress` may be null: no messages.
  explicit TDataIO(HWND progress);
  // Destroys every loaded market; each writes its quote file back.
  ~TDataIO();
  TDataIO(const TDataIO&) = delete;
  TDataIO& operator=(const TDataIO&) = delete;
};

// Reads ..\cfg\mkinfo.cfg into gMarketInfos: whole records only, at most 48,
// counts clamped; sets gMarketCount. 0 when the file cannot be opened.
int LoadMarketDescriptions();
// Loads the time zones and the descriptions, then creates and loads each
// market in turn. A market whose folder is not a plain name, whose table
// extension is neither empty nor a plain name (HasSafeFolderNames), or whose
// tables cannot be allocated or loaded, ends the load with 0 (after a message box); markets
// created before stay in their slots. With `replace` every loaded market is destroyed first.
int LoadMarkets(bool replace, HWND progress);
