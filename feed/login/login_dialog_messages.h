// Messages of the login dialog that the login steps and the market-data load
// send it, besides those of the request client's login (feed/login/login_messages.h).
#pragma once

#include "feed/login/login_messages.h"
#include "marketdata/cache/data_io.h"

// lParam the login result, or 0.
constexpr UINT WM_LOGIN_ERROR = WM_MARKET_LOAD_FAILED;
// wParam the number of markets, lParam the one being loaded.
constexpr UINT WM_LOGIN_SYNC = WM_MARKET_LOAD_PROGRESS;
constexpr UINT WM_LOGIN_DONE = WM_MARKET_LOAD_DONE;
constexpr UINT WM_LOGIN_UPDATE_MARKETS = WM_USER + 1707;
// The dialog to itself: try the next server of the list.
constexpr UINT WM_LOGIN_NEXT_SERVER = WM_USER + 1720;
// The loader thread to the dialog, once the data are loaded (wParam 1) or
// could not be (0): create the real-time client on the GUI thread.
constexpr UINT WM_LOGIN_CREATE_QUOTE_CLIENT = WM_USER + 1721;
