// Matching what the user types against an instrument's name by the pinyin
// initials of its characters: "tg" finds a name holding two characters whose
// initials are T and G. GB2312 level-1 characters are classed by the sound
// table; other characters only through the second-level table, which the
// user keeps in ..\CFG\SETTING.INI [PYLEVEL2] (keys "A" to "Z").
#pragma once

#include <cstdint>

constexpr int kPinyinLetters = 26;
constexpr int kPinyinLevel2PerLetter = 16;
// Only the first slots of a name take part in a pinyin match.
constexpr int kPinyinSlots = 8;

struct PinyinLevel2 {
  // GBK characters as (lead << 8) | trail, per letter.
  uint16_t chars[kPinyinLetters][kPinyinLevel2PerLetter] = {};
  int counts[kPinyinLetters] = {};
  bool any = false;
};

// Reads [PYLEVEL2]: only pairs whose both bytes are 160 or more are kept,
// at most 16 per letter (the rest of a longer value is ignored).
PinyinLevel2 ReadPinyinLevel2();
// Fills one letter's characters from a value as the settings hold it.
void AddPinyinLevel2(PinyinLevel2& table, int letter, const char* value);

// Whether the double-byte character has the initial `letter` ('A' to 'Z').
bool HasInitial(uint16_t character, char letter, const PinyinLevel2& level2);

// The entry matches the name by initials: the entry is single-byte and holds
// a letter; at some position each entry character matches the following
// slot of the name ("." any slot, a letter a character with that initial or
// the letter itself, anything else its own byte, case ignored).
bool PinyinMatch(const char* entry, const char* name, const PinyinLevel2& level2);

// A candidate of the code entry: the entry is a prefix of the code or of the
// name (case ignored) or matches the name by initials. An empty entry
// matches everything.
bool CandidateMatches(const char* entry, const char* code, const char* name, const PinyinLevel2& level2);

// The same test with the entry taken apart once, for a whole list of
// candidates per keystroke. Keeps a reference to `level2`. Entries longer
// than the code edit takes (6 bytes) are cut.
class CandidateFilter {
 public:
  CandidateFilter(const char* entry, const PinyinLevel2& level2);
  bool Matches(const char* code, const char* name) const;
  bool MatchesInitials(const char* name) const;

 private:
  static constexpr int kMaxEntry = 15;
  char entry_[kMaxEntry + 1] = {};
  int length_ = 0;
  bool byInitials_ = false;  // single-byte and holding a letter
  const PinyinLevel2& level2_;
  const void* initials_ = nullptr;  // the level-1 table, looked up once
  uint32_t want_[kMaxEntry] = {}, wantValue_[kMaxEntry] = {}, plain_[kMaxEntry] = {};
};
