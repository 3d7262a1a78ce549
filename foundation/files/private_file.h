// Files that hold a secret (a saved password) and the folder they live in are
// reachable by this user alone.
#pragma once

#include "platform/win/winapi.h"

// The folder, or the file, made private to this user: created so when it is
// missing (a file empty), its access narrowed when it exists. False when
// neither could be done.
[[nodiscard]] bool MakeFolderPrivate(LPCSTR folder);
[[nodiscard]] bool MakeFilePrivate(LPCSTR file);

// WriteProfileValueAsIs for a secret: the file is private before the value
// reaches it, and stays so (a settings rewrite keeps the file's access).
[[nodiscard]] BOOL WriteSecretProfileValue(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
