// The files pages live in: the program-wide default page, the user's
// numbered pages, and the record of the page to open at the next start.
#pragma once

#include "platform/win/winapi.h"

// The page file text of a page that has no file of its own.
constexpr char kDefaultPageText[] = "Default";
// Never written: a page opened from it is saved only under a new name.
constexpr char kDefaultPagePath[] = "..\\CFG\\Default.ppg";
constexpr int kPageNumbers = 64;
constexpr char kUserPageFormat[] = "ztpage%d.ppg";             // in the user directory
constexpr char kProgramPageFormat[] = "..\\cfg\\ztpage%d.ppg";  // beside the configuration
constexpr char kLastPageDat[] = "LASTPAGE.DAT";                 // in the user directory
constexpr int kLastPageSize = 260;

// "Default", or the default page's path in any letter case.
bool IsDefaultPage(const char* pageFile);
// The user's page file of that number.
void UserPagePath(int number, char* out, int size);
// The first user page path, numbers 0 to 63, whose file does not exist;
// false when all exist.
bool FreeUserPagePath(char* out, int size);
// Writes the text into %sLASTPAGE.DAT: 260 bytes, zero-padded, the text cut
// to 259. False, the old file kept, when it cannot be written.
// Told when it fails: "最后打开的页面" is then the one the next start opens.
constexpr char kLastPageNotSaved[] = "设置文件无法写入，最后打开的页面没有保存。  ";
[[nodiscard]] bool WriteLastPage(const char* text);
// The page %sLASTPAGE.DAT names: its 260 bytes, zero-terminated. False, the
// text empty, when the file is missing or holds no record WriteLastPage makes.
bool ReadLastPage(char (&text)[kLastPageSize + 1]);
// At start, before the close writes over it: a %sLASTPAGE.DAT that holds no
// record WriteLastPage makes (or is no file) is set aside (SetAsideUnfit).
bool SetAsideUnfitLastPage();
