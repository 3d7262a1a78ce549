// Creating every missing folder along a path.
#pragma once

constexpr int kCreateDirectoriesMaxPath = 1020;

// True when the path exists already or every missing folder along it was
// created, in order from the left; false for a null or empty path, a path of
// kCreateDirectoriesMaxPath characters or more, or when a folder could not be
// created (an earlier component that is a file, no rights ...). Components are
// separated by "\" or "/"; the last one counts as a folder too.
[[nodiscard]] bool CreateDirectories(const char* path);
