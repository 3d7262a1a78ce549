// Whole-file rewrites that a crash or a full disk cannot half-finish: the new
// contents go to a temporary file beside the old one, which is then renamed
// over it.
#pragma once

#include <cstddef>

// False, the old file untouched and no temporary left behind, when any step fails.
bool ReplaceFileContents(const char* path, const void* bytes, size_t size);
