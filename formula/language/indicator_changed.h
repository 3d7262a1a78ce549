// WM_INDICATOR_CHANGED and WM_INDICATOR_RENAMED to the main frame
// (gMainFrameWnd). Each is told after the store changed, whole: a holder
// asks the store anew and finds the indicator as it is now, or gone.
#pragma once

#include "platform/win/winapi.h"

// Posts a heap copy of the name (the receiver frees it); nothing without a
// main frame or when posting fails.
void PostIndicatorChanged(const char* name);
// Sends the name, valid during the call.
void SendIndicatorChanged(const char* name);
// The receiver's side: copies the 16-byte name into `out` and frees an
// owned copy.
void TakeIndicatorChangedName(WPARAM wParam, LPARAM lParam, char out[16]);

// What keeps files keyed by an indicator's name (the chart's line file)
// follows a rename; called by NoteIndicatorRenamed before the notice. One
// follower, installed by the library that owns those files.
using IndicatorRenameFollower = void (*)(const char* from, const char* to);
void SetIndicatorRenameFollower(IndicatorRenameFollower follower);
// The store renamed `from` to `to`: the follower moves what the files keep
// under the old name, then a heap copy of both names is posted.
void NoteIndicatorRenamed(const char* from, const char* to);
// The receiver's side of WM_INDICATOR_RENAMED: both names, and an owned copy
// freed.
void TakeIndicatorRenamedNames(WPARAM wParam, LPARAM lParam, char from[16], char to[16]);
