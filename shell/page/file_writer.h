// Writing page files: always the current version, the whole file at once.
#pragma once

#include <vector>

#include "shell/page/file_tree.h"
#include "shell/page/lookups.h"

// The bytes of a version 12 page file named `name` holding the tree: the top's
// record at body offset 0, then each node's subtree, first child before
// second. Navigation fields and reserved bytes are written as 0, block names
// and the instrument text from this run's catalogue and tables. The file ends
// where the body does.
std::vector<BYTE> BuildPageFile(const char (&name)[kPageNameSize], const PageFileNode& top,
                                const PageLookups& lookups);
