// A page file read from disk, whole.
#pragma once

#include "shell/page/file_tree.h"
#include "shell/page/lookups.h"

enum class PageFileStatus { kRead, kMissing, kDamaged };

// kMissing when the file cannot be opened; kDamaged when it cannot be read
// whole, is larger than any page or does not parse. The file is never changed.
PageFileStatus ReadPageFile(const char* path, const PageLookups& lookups, PageFileContent& content);
