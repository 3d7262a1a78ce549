// Screen and frame measures, with the classic desktop's frame sizes.
#include <QGuiApplication>
#include <QScreen>

#include "platform/win/window/window.h"

namespace {

struct Metric {
  int index;
  int value;
};

// Sizes in pixels that do not depend on the screen; GetSystemMetrics searches here after its
// switch.
constexpr Metric kFixedMetrics[] = {
    {SM_CXVSCROLL, 17}, {SM_CYHSCROLL, 17}, {SM_CYVSCROLL, 17}, {SM_CXHSCROLL, 17}, {SM_CYVTHUMB, 17},
    {SM_CXHTHUMB, 17},  {SM_CYCAPTION, 19}, {SM_CXBORDER, 1},   {SM_CYBORDER, 1},   {SM_CXDLGFRAME, 3},
    {SM_CYDLGFRAME, 3}, {SM_CXFRAME, 4},    {SM_CYFRAME, 4},    {SM_CXEDGE, 2},     {SM_CYEDGE, 2},
    {SM_CYMENU, 19},    {SM_CXICON, 32},    {SM_CYICON, 32},    {SM_CXSMICON, 16},  {SM_CYSMICON, 16},
    {SM_CXCURSOR, 32},  {SM_CYCURSOR, 32},  {SM_CXDOUBLECLK, 4}, {SM_CYDOUBLECLK, 4}, {SM_CXMIN, 112},
    {SM_CYMIN, 27},
};

}  // namespace

// Screen measures are read afresh on each call, so they follow a change of resolution. An index
// found nowhere gives 0.
int GetSystemMetrics(int index) {
  QScreen* screen = QGuiApplication::primaryScreen();
  QRect all = screen->geometry();
  QRect work = screen->availableGeometry();
  switch (index) {
    case SM_CXSCREEN: return all.width();
    case SM_CYSCREEN: return all.height();
    case SM_CXFULLSCREEN: return work.width();
    // The caption comes off the work area: 1040 rows leave 1040 - 19 = 1021.
    case SM_CYFULLSCREEN: return work.height() - GetSystemMetrics(SM_CYCAPTION);
    // A frame is added on both sides, so a work area 1920 wide gives 1920 + 2 * 4 = 1928.
    case SM_CXMAXIMIZED: return work.width() + 2 * GetSystemMetrics(SM_CXFRAME);
    case SM_CYMAXIMIZED: return work.height() + 2 * GetSystemMetrics(SM_CYFRAME);
    case SM_CMONITORS: return static_cast<int>(QGuiApplication::screens().size());
  }
  for (const Metric& m : kFixedMetrics)
    if (m.index == index) return m.value;
  return 0;
}

BOOL SystemParametersInfoA(UINT action, UINT, LPVOID pvParam, UINT) {
  // Only the work area can be asked for; other actions fail with the last error set.
  if (action != SPI_GETWORKAREA || !pvParam) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Left plus width gives the exclusive edge a RECT needs, since QRect::right() is one less.
  QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  *static_cast<RECT*>(pvParam) = RECT{work.left(), work.top(), work.left() + work.width(), work.top() + work.height()};
  return TRUE;
}
