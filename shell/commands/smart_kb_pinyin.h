// Pinyin initials of GBK names for the keyboard wizard: GB2312 level-1
// characters by the range of their initial letter, the full-width letters,
// and up to 16 level-2 characters per letter from ..\CFG\SETTING.INI
// [PYLEVEL2].
#pragma once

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

// Whether `text` (ASCII, at least one letter; "." matches any unit) matches
// consecutive units of `name`: its GBK characters, upper-cased ASCII letters
// and digits, at most 8 units. A lead byte without its trail byte at the end
// of the name is no unit.
bool MatchPinyin(const char* name, const char* text, int textLength, const PinyinLevel2& level2);
