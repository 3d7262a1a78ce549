/*
 * Loads a page file into memory, closes it and hands the bytes to ParsePageFile, folding a short
 * read and a failed parse into one status.
 */
#include "shell/page/file_open.h"

#include <vector>

#include "foundation/files/file_io.h"
#include "shell/page/file_reader.h"

PageFileStatus ReadPageFile(const char* path, const PageLookups& lookups, PageFileContent& content) {
  const int file = FileOpen(path, "rb");
  if (file == -1) return PageFileStatus::kMissing;
  const DWORD size = FileGetSize(file);
  std::vector<BYTE> bytes;
  bool whole = false;
  // Checked before the buffer is sized, so an oversized file is refused without allocating for it.
  if (size <= kMaxPageFileSize) {
    bytes.resize(size);
    whole = size == 0 || FileRead(file, bytes.data(), 1, static_cast<int>(size)) == static_cast<int>(size);
  }
  FileClose(file);
  if (!whole || !ParsePageFile(bytes.data(), bytes.size(), lookups, content)) return PageFileStatus::kDamaged;
  return PageFileStatus::kRead;
}
