// INI files on disk, parsed once and kept while the file stays the same.
// Internal to platform/; all functions are thread-safe.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/win/files/ini_document.h"
#include "platform/win/types.h"

namespace platform {

// The parsed file at a host path; an empty document when the file does not
// exist (with *error ERROR_FILE_NOT_FOUND), null with *error set when it cannot
// be read. A file whose inode, size, or change times differ from the cached
// copy's is parsed again.
std::shared_ptr<const IniDocument> LoadIniFile(const std::string& hostPath, DWORD* error);

// Applies `edit` to a copy of the file (empty when missing) and, when it answers
// true, writes the result to a temporary file in the same folder and renames it
// over the old one. ERROR_SUCCESS, or the Win32 error of the failure.
DWORD EditIniFile(const std::string& hostPath, const std::function<bool(IniDocument&)>& edit);

}  // namespace platform
