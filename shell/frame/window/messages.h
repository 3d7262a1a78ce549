// Window messages that only the main frame hears, beside the shared ones of
// marketdata/custom_messages.h and the page messages of shell/page/messages.h.
#pragma once

#include "platform/win/winapi.h"

// wParam 0 and lParam any: forwarded to every K-line view.
constexpr UINT WM_INDICATOR_RECALC = WM_USER + 1102;
// lParam 0 or 1: colours and fonts again; 3: zoom level; other: K-line colours.
constexpr UINT WM_DISPLAY_CHANGED = WM_USER + 1104;
constexpr UINT WM_SHOW_ALARMS = WM_USER + 1506;
constexpr UINT WM_SHOW_OUTSIDE_WINDOW = WM_USER + 1507;
// A second copy started on the same user folder asks the running one's frame
// to restore itself and come to the front.
constexpr UINT WM_BRING_FORWARD = WM_USER + 1530;
// wParam the block id (low 16 bits).
constexpr UINT WM_BLOCK_DELETED = WM_USER + 1603;
constexpr UINT WM_CHART_PROPS_CHANGED = WM_USER + 1604;
// wParam the outside trading client's window.
constexpr UINT WM_TRADE_FLAG_SET = WM_USER + 3001;
constexpr UINT WM_TRADE_FLAG_CLEAR = WM_USER + 3002;

// WM_QUOTE_UPDATE wParam values besides the quote road's kQuoteUpdateInstrument.
constexpr WPARAM kQuoteOpenView = 0;
constexpr WPARAM kQuoteClock = 2;
constexpr WPARAM kQuoteSettingsReload = 4099;
// WM_OUTSIDE_HANDSHAKE wParam: attach, and the frame's goodbye at exit.
constexpr WPARAM kHandshakeAttach = 0;
constexpr WPARAM kHandshakeBye = 3;
// Quick-order cells 0-5.
constexpr WPARAM kQuickDealCells = 6;

// The 128-byte block an attached outside program receives.
constexpr int kCredentialsSize = 128;
constexpr int kCredentialsPasswordAt = 64;
constexpr int kCredentialsFieldSize = 32;
