// The program's own window messages: every notice that travels between the
// server clients, the data agents, the views and the main frame.
#pragma once

#include "platform/win/winapi.h"

// To a news view: show the item of news type wParam and id lParam.
constexpr UINT WM_NEWS_SELECT = WM_USER + 1;
constexpr UINT WM_QUOTE_UPDATE = WM_USER + 1002;
// wParam 1: reconnecting gave up, ask the user; else lParam tells which link
// closed: kRequestLink or kRealtimeLink.
constexpr UINT WM_CONNECTION_LOST = WM_USER + 1503;
constexpr UINT WM_SORT_DATA_READY = WM_USER + 1505;
// The request client's error text holds a notice from the server to show.
constexpr UINT WM_SERVER_NOTICE = WM_USER + 1509;
constexpr UINT WM_LINKED_FOLLOW = WM_USER + 1526;
// lParam a pushed NEWSITEM, valid during the call.
constexpr UINT WM_STATUS_MESSAGE = WM_USER + 1523;
constexpr UINT WM_INSTRUMENT_DROP = WM_USER + 1528;
constexpr UINT WM_CHART_DATA = WM_USER + 1535;
constexpr UINT WM_OUTSIDE_HANDSHAKE = WM_USER + 1540;
constexpr UINT WM_QUICK_DEAL = WM_USER + 1541;
// An indicator of the store changed or was deleted, told after the store
// changed: the charts reload it, or let go of it when the store no longer
// has it. lParam a 16-byte indicator name: with wParam kIndicatorNameOwned a
// heap copy (new char[16]) that the receiver frees with delete[], else valid
// during the call only (sent).
constexpr UINT WM_INDICATOR_CHANGED = WM_USER + 1101;
constexpr WPARAM kIndicatorNameOwned = 1;
// An indicator of the store was renamed (its definition may have changed
// too), told after the store changed: what holds the old name follows the
// new one. lParam 32 bytes, the old name then the new (16 bytes each), owned
// as for WM_INDICATOR_CHANGED.
constexpr UINT WM_INDICATOR_RENAMED = WM_USER + 1105;
constexpr UINT WM_DATA_ARRIVED = WM_USER + 1600;
// Sub-kind of a name table's arrival (kind 6) sent just before the new table
// replaces the one in use: what names instruments by their place in the old
// table writes them down by code while it still can.
constexpr WORD kNameTableReplacing = 1;
constexpr UINT WM_REBUILD_SUBSCRIPTION = WM_USER + 1602;
// The alarm engine has notices to show: posted so that a save made while a
// server reply is handled shows its box from the message loop, not inside it.
constexpr UINT WM_ALARM_NOTICES = WM_USER + 1605;

// The lParam of WM_CONNECTION_LOST.
constexpr LPARAM kRequestLink = 0;
constexpr LPARAM kRealtimeLink = 1;

// The main frame, which hears the notices above; null while it does not exist,
// and then nothing is posted to it.
extern HWND gMainFrameWnd;
