// The notes lists: "%sdata\notes\notes<L>.ls2", fixed-size records of a
// category's notes, oldest first, as the server sends them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/win/winapi.h"

constexpr int kNotesRead = 3000;
constexpr int kNoteTitleBytes = 80;
constexpr int kNoteNameBytes = 16;

#pragma pack(push, 1)
struct NOTEITEM {
  BYTE flags;
  BYTE request1;
  WORD request2;
  WORD kept4;
  WORD kept6;
  char title[kNoteTitleBytes];
  char name[kNoteNameBytes];
  DWORD time;
};
#pragma pack(pop)
static_assert(sizeof(NOTEITEM) == 108);

// The note's file name, bounded by its field; empty when it would name
// anything but a file in the notes folder ("\", "/", ":" or "..").
std::string NoteFileName(const NOTEITEM& note);
// The last `limit` records of the category's list, oldest first.
std::vector<NOTEITEM> ReadNoteList(int category, int limit = kNotesRead);
// The list file of a category; false when the path does not fit.
bool NotesListPath(int category, char* out, size_t size);
