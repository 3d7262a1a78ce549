/*
 * Reads the newest records of a category's list file and turns a record's name field into a plain
 * file name. Text fields come from disk and may lack a terminator, so both are bounded before use.
 */
#include "views/info/note_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/files/gbk_text.h"
#include "marketdata/cache/cache_paths.h"
#include "marketdata/cache/data_paths.h"

bool NotesListPath(int category, char* out, size_t size) {
  const int n = std::snprintf(out, size, "%sdata\\notes\\notes%d.ls2", gDataRoot, category);
  return n > 0 && static_cast<size_t>(n) < size;
}

std::string NoteFileName(const NOTEITEM& note) {
  std::string name(note.name, strnlen(note.name, kNoteNameBytes - 1));
  return IsSafeCacheName(name) ? name : std::string();
}

std::vector<NOTEITEM> ReadNoteList(int category, int limit) {
  char path[MAX_PATH];
  if (!NotesListPath(category, path, sizeof path)) return {};
  const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  // Integer division drops an unfinished record at the end: 250 bytes hold two records of 108.
  const DWORD n = GetFileSize(file, nullptr) / sizeof(NOTEITEM);
  const DWORD taken = std::min<DWORD>(n, static_cast<DWORD>(limit));
  std::vector<NOTEITEM> notes(taken);
  DWORD read = 0;
  // Seeks past the older records: with 3500 on file and a limit of 3000, reading starts at record
  // 500, byte 54000. A failure here leaves an empty result.
  if (taken == 0 ||
      SetFilePointer(file, static_cast<LONG>((n - taken) * sizeof(NOTEITEM)), nullptr, FILE_BEGIN) ==
          INVALID_SET_FILE_POINTER ||
      !ReadFile(file, notes.data(), taken * sizeof(NOTEITEM), &read, nullptr))
    read = 0;
  CloseHandle(file);
  notes.resize(read / sizeof(NOTEITEM));
  for (NOTEITEM& note : notes) {
    (void)KeepWholeText(note.title);
    (void)KeepWholeText(note.name);
  }
  return notes;
}
