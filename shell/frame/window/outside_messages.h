// The messages numbered WM_USER and above that outside programs may send the
// frame; the platform drops every other one from another program before the
// frame sees it (platform/vcl/controls/other_programs.h).
#pragma once

#include "platform/win/winapi.h"

bool FrameTakesFromOtherPrograms(UINT msg, WPARAM wParam);
