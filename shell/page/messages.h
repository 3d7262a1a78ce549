// The window messages of pages and views: views and their command boxes post
// the page messages with themselves as lParam; the page acts once the
// handler that asked has returned.
#pragma once

#include "platform/win/winapi.h"

constexpr UINT WM_AFTER_SHOW = WM_USER + 1502;
constexpr UINT WM_PAGE_MAXIMIZE_VIEW = WM_USER + 1510;
constexpr UINT WM_PAGE_RESTORE_VIEW = WM_USER + 1511;
constexpr UINT WM_PAGE_SPLIT_H = WM_USER + 1512;
constexpr UINT WM_PAGE_SPLIT_V = WM_USER + 1513;
constexpr UINT WM_PAGE_CLOSE_VIEW = WM_USER + 1514;
constexpr UINT WM_PAGE_SHOW_REPORT = WM_USER + 1515;
constexpr UINT WM_PAGE_SHOW_TICK = WM_USER + 1516;
// wParam: the PACKTIME date of the trading day to show, or 0.
constexpr UINT WM_PAGE_SHOW_MINUTE = WM_USER + 1517;
constexpr UINT WM_PAGE_SHOW_KLINE = WM_USER + 1518;
constexpr UINT WM_PAGE_SHOW_F10 = WM_USER + 1519;
constexpr UINT WM_PAGE_SHOW_NEWS = WM_USER + 1520;
constexpr UINT WM_PAGE_BACK = WM_USER + 1521;
// Page -> view: load the content once, the first time the view is laid out.
constexpr UINT WM_VIEW_FIRST_LOAD = WM_USER + 1522;
constexpr UINT WM_PAGE_PREV_ITEM = WM_USER + 1524;
constexpr UINT WM_PAGE_NEXT_ITEM = WM_USER + 1525;
