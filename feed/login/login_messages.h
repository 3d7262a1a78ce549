// Progress messages that the login exchanges send to the login dialog.
#pragma once

#include "platform/win/winapi.h"

// Before the first server is contacted.
constexpr UINT WM_LOGIN_SEARCHING = WM_USER + 1704;
// Before the data server of a two-stage login is contacted.
constexpr UINT WM_LOGIN_CONNECTING = WM_USER + 1705;
// wParam 1, lParam 1: the version answer arrived.
constexpr UINT WM_LOGIN_CHECK_VERSION = WM_USER + 1706;
