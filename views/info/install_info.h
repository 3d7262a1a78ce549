// The information views and windows joining the program: news, F10 and
// notes kinds, the type table, and the frame's hooks for the message,
// pop-up, support and information-mine windows.
#pragma once

void InstallInfoViews();
