// The page index: the user's saved pages in menu order, at most 128 rows of
// page name and file path. On disk (%sztpage.idx) it keeps only the paths;
// the names are read from the page files each time the index is loaded.
#pragma once

#include "shell/page/file_format.h"

constexpr int kMaxPageRows = 128;
constexpr int kPagePathSize = 260;
constexpr char kPageIndexFile[] = "ztpage.idx";  // in the user directory
constexpr DWORD kPageIndexVersion = 1;

// CPageData: one row of the page index.
struct CPageData {
  char name[kPageNameSize];  // zero-terminated, from the page file
  char path[kPagePathSize];  // zero-terminated, as the index or the scan gave it
};
static_assert(sizeof(CPageData) == 324, "CPageData is a 324-byte row");

extern CPageData gPageIndex[kMaxPageRows];
extern int gPageCount;

// Rebuilds the rows: the paths listed in %sztpage.idx that name page files,
// then the page files ..\cfg\ztpage<n>.ppg and %sztpage<n>.ppg (n 0 to 63)
// that no row names yet (paths compared without regard to letter case).
// Files that cannot be opened or are no page files are left out: those of the
// user directory are set aside (SetFileAside), others left alone. An index
// that cannot be read whole, and a LASTPAGE.DAT that holds no record of
// WriteLastPage, are set aside too. When the scans added rows or the index
// was set aside, the index is written.
void LoadPageIndex();
// Writes %sztpage.idx whole from the rows; false, the old file kept, when it
// cannot be written.
[[nodiscard]] bool SavePageIndex();

// The row + 1 of the page %sLASTPAGE.DAT names (paths compared without
// regard to letter case); 0, the default page, when it names no row, names
// a path of 10 characters or fewer, or cannot be read whole.
int LastPageRow();

enum class PageFileCheck { kValid, kUnreadable, kNotPageFile };
// Whether the file is a page file: one of the readable magics and a size of
// its body length + 76. The page name of a valid file goes to `name`.
PageFileCheck CheckPageFile(const char* path, char (&name)[kPageNameSize]);
