// Reading page files of every version. A file is taken whole or not at all:
// anything that does not hold together makes it damaged, and no record is
// read from outside the body.
#pragma once

#include <cstddef>

#include "shell/page/file_tree.h"
#include "shell/page/lookups.h"

// Limits of a page the reader accepts; a page is far smaller.
constexpr int kMaxPageDepth = 32;
constexpr int kMaxPageNodes = 256;
constexpr DWORD kMaxPageFileSize = 16u << 20;

// The version of a file of `size` bytes starting with `header`, when its
// magic names a readable version and its body length is its size - 76; 0
// otherwise. `header` holds min(size, 76) bytes.
int CheckPageHeader(const BYTE* header, size_t size);

// Parses a whole page file. False for a damaged file: a header that does not
// check, a body whose records lie outside it, an offset read twice, a tree
// deeper or larger than the limits, a split kind outside 1-4 or children
// that are not a left/right or top/bottom pair. Counts are cut to what the
// records hold, names terminated, ratios that are not numbers inside (0, 1)
// replaced; an inner node with one child gives way to it, one with none is a
// blank cell. Blocks and instruments are looked up by their names.
bool ParsePageFile(const BYTE* bytes, size_t size, const PageLookups& lookups, PageFileContent& content);
