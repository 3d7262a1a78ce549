// Importing and exporting indicators through *.pio files (enciphered with
// the export key). Run on the GUI thread while the caller holds the
// indicator manager's lock; messages are boxes owned by `owner`.
#pragma once

#include <functional>
#include <vector>

#include "formula/store/index_manager.h"

// Reads the export file at `path` into the store: each group item finds its
// group (letter case ignored) or appends a new one; each indicator joins the
// group of the group item before it, or, when its name exists anywhere in
// the store, overwrites that indicator after a yes to "指标 %s 已存在，是否覆
// 盖？" (no skips it, cancel ends the import). A file that is cut short, or holds
// an item the store could not read back, keeps what came before it and says
// so before the count. Returns the number of
// indicators imported (also shown), or -1 when the file could not be read as
// an export at all (its error shown, the store untouched).
// A protected indicator (flag 4) is overwritten only when `passwordGiven`
// answers true for it (the user gave its password; none given skips it).
// Each indicator replaced or added is told to its holders after the store
// took it (ReplaceStoredIndicator), with its saved values following it.
int ImportIndexFile(HWND owner, const char* path, CZtIndexManager& manager,
                    const std::function<bool(const CZtIndex& existing)>& passwordGiven = nullptr);

// Writes a plain export (AppendExportHeader and the items) enciphered to
// `path`, replacing it whole; false after the failure message.
[[nodiscard]] bool WriteIndexExportFile(HWND owner, const char* path, const std::vector<BYTE>& plain);
