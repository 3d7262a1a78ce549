// What the request client needs of the main frame and of views that it may
// not reach directly: the main frame fills these in once it exists. An unset
// entry means the part is not there (no rights test falls back to the login's
// rights; views simply hear nothing).
#pragma once

#include "platform/win/winapi.h"

struct ReplySinks {
  // Whether the user may see the market's instruments of that class.
  bool (*hasMarketRight)(int market, int cls) = nullptr;
  // A ranking file "%s%d.tmp" (temporary folder, number) is ready for the
  // view of the open page whose request tag is `requester`.
  void (*sortDataReady)(DWORD requester, int number, DWORD extra) = nullptr;
  // The quote list whose request tag is `requester` repaints its fast-change column.
  void (*repaintFastChange)(DWORD requester) = nullptr;
  // Notes views showing the note of this name refresh it.
  void (*showNote)(const char* name) = nullptr;
  // Diagnostic texts (GBK); never shown to the user.
  void (*trace)(const char* text) = nullptr;
};

extern ReplySinks gReplySinks;
