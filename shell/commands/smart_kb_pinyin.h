// Pinyin initials of GBK names for the keyboard wizard: GB2312 level-1
// characters by the range of their initial letter, the full-width letters,
// and up to 16 level-2 characters per letter from ..\CFG\SETTING.INI
// [PYLEVEL2].
#pragma once

#include <vector>

#include "platform/win/winapi.h"

constexpr int kPinyinLevel2Slots = 16;
constexpr int kPinyinMaxUnits = 8;
constexpr int kPinyinLevel2ValueSize = 512;

struct PinyinLevel2 {
  // GBK pairs per letter A..Z, lead byte high.
  WORD chars[26][kPinyinLevel2Slots] = {};
  BYTE counts[26] = {};
  bool loaded = false;
};

// Reads [PYLEVEL2] A..Z of ..\CFG\SETTING.INI; pairs whose two bytes are not
// both 0xA0 or above are skipped, and only the first 16 kept per letter.
void LoadPinyinLevel2(PinyinLevel2& table);
// Keeps the pairs of `value` for letter index 0..25, as LoadPinyinLevel2 does.
void AddPinyinLevel2(PinyinLevel2& table, int letter, const char* value);

// A name as the matcher sees it: its units (GBK characters, upper-cased ASCII
// letters and digits, at most 8; a lead byte without its trail byte at the
// end is no unit) and the letter each answers to by itself. Decoding once per
// name spares the work on every keystroke.
struct PinyinName {
  WORD units[kPinyinMaxUnits] = {};
  BYTE keys[kPinyinMaxUnits] = {};
  int count = 0;
};
PinyinName DecodePinyinName(const char* name);

// A typed text made ready to be matched against many names. Keeps a
// reference to `level2`.
class PinyinEntry {
 public:
  PinyinEntry(const char* text, int textLength, const PinyinLevel2& level2);
  // Whether the text (ASCII, at least one letter, at most 8 bytes; "."
  // matches any unit) matches consecutive units of the name.
  bool Matches(const PinyinName& name) const;

 private:
  BYTE wanted_[kPinyinMaxUnits] = {};
  // Per position: the level-2 letter index a character may also answer to, or -1.
  signed char level2Letter_[kPinyinMaxUnits] = {};
  int length_ = 0;  // 0: the text matches no name
  const PinyinLevel2& level2_;
};

// One name against one text, as PinyinEntry does.
bool MatchPinyin(const char* name, const char* text, int textLength, const PinyinLevel2& level2);

// The loaded markets' names decoded for the matcher, each market's decoded
// again once its name table changed (gNameTablesRevision).
class PinyinNameCache {
 public:
  // The market's names by instrument index; empty for a market not loaded.
  const std::vector<PinyinName>& Names(int market);

 private:
  struct Table {
    const void* names = nullptr;
    int count = 0;
    unsigned revision = 0;
    bool made = false;
    std::vector<PinyinName> decoded;
  };
  std::vector<Table> tables_;
};
