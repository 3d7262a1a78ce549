// ReplyKey: what a server reply answers, as the road from the request queue
// to the views names it. A view takes a reply only while it shows the reply's
// key; a reply for something no view shows has filled the cache, and that is
// all it does.
#pragma once

#include <cstdio>
#include <string>

#include "marketdata/instruments/stkptr.h"

struct ReplyKey {
  enum class Kind {
    kNewsText,   // `file`: the item's text file ("%08u.txt")
    kNoteText,   // `file`: the note's text file
    kNotesList,  // `number`: the category
    kF10Text,    // `instrument`
  };
  Kind kind;
  std::string file;
  DWORD number = 0;
  STKPTR instrument;
};

inline ReplyKey NewsTextKey(DWORD id) {
  char name[16];
  std::snprintf(name, sizeof name, "%08u.txt", static_cast<unsigned>(id));
  return {ReplyKey::Kind::kNewsText, name, 0, STKPTR()};
}
inline ReplyKey NoteTextKey(const char* file) { return {ReplyKey::Kind::kNoteText, file ? file : "", 0, STKPTR()}; }
inline ReplyKey NotesListKey(DWORD category) { return {ReplyKey::Kind::kNotesList, "", category, STKPTR()}; }
inline ReplyKey F10TextKey(STKPTR instrument) { return {ReplyKey::Kind::kF10Text, "", 0, instrument}; }
