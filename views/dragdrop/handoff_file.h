// The hand-off of a dropped instrument. A drag carries "<market
// directory>,<code>" (at most 63 bytes); the drop target does not change its
// view inside the drop call but writes "<market>\0<code>\0" to a new file
// "c:\<n>.txt" and posts WM_INSTRUMENT_DROP (wParam n, lParam the screen
// point) to its window, which reads and deletes the file.
#pragma once

#include "platform/win/winapi.h"

// The longest drag text with its terminator, and so the longest file.
constexpr int kDropFileBytes = 64;
constexpr int kDropTextSize = 32;

// The hand-off file's name for number n.
void DropFileName(UINT number, char* out, int size);
// Writes the file for a drag text; false (nothing written) for a text
// without a comma, with an empty half or longer than 63 bytes, or when no
// file can be made. The file is created only when it does not exist: a
// number in use moves on to the next. `number` is the file's number.
[[nodiscard]] bool WriteDropFile(const char* dragged, UINT& number);
// Reads at most 64 bytes of file n: the market name and the code, each
// ending in its NUL (false when either terminator is missing or a text is
// empty or too long). The file is deleted in every case.
bool ReadDropFile(UINT number, char (&market)[kDropTextSize], char (&code)[kDropTextSize]);
