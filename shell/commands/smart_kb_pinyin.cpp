#include "shell/commands/smart_kb_pinyin.h"

#include <cstring>

namespace {

// First GB2312 level-1 character of each initial A..Z, then the end mark.
// I, U and V repeat the next letter's start and so own no characters.
constexpr WORD kInitialStarts[27] = {
    0xB0A1, 0xB0C5, 0xB2C1, 0xB4EE, 0xB6EA, 0xB7A2, 0xB8C1, 0xB9FE, 0xBBF7, 0xBBF7, 0xBFA6, 0xC0AC, 0xC2E8, 0xC4C3,
    0xC5B6, 0xC5BE, 0xC6DA, 0xC8BB, 0xC8F6, 0xCBFA, 0xCDDA, 0xCDDA, 0xCDDA, 0xCEF4, 0xD1B9, 0xD4D1, 0xD7F9};
constexpr BYTE kFullWidthLead = 0xA3;
constexpr BYTE kFullWidthA = 0xC1;
constexpr char kSettingFile[] = "..\\CFG\\SETTING.INI";

bool IsLetter(BYTE c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
BYTE Upper(BYTE c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

bool InLevel2(int letter, WORD unit, const PinyinLevel2& level2) {
  for (int i = 0; i < level2.counts[letter]; ++i)
    if (level2.chars[letter][i] == unit) return true;
  return false;
}

// The initial ('A'..'Z') of each GBK pair from 0xB000 on, 0 for none: the
// level-1 ranges looked up once per character instead of compared per
// letter.
constexpr WORD kTableFirst = 0xB000;
constexpr int kTableSize = 0xD800 - kTableFirst;
const BYTE* Level1Initials() {
  static const auto* table = [] {
    static BYTE initials[kTableSize] = {};
    for (int letter = 0; letter < 26; ++letter)
      for (int unit = kInitialStarts[letter]; unit < kInitialStarts[letter + 1]; ++unit)
        initials[unit - kTableFirst] = static_cast<BYTE>('A' + letter);
    return initials;
  }();
  return table;
}

// The letter a unit answers to by itself: an ASCII letter or digit as it
// stands, a level-1 character by its initial, a full-width letter as its
// letter; 0 for any other character.
BYTE UnitKey(WORD unit, const BYTE* initials) {
  if (unit < 0x100) return static_cast<BYTE>(unit);
  if (unit >= kTableFirst && unit < kTableFirst + kTableSize) return initials[unit - kTableFirst];
  if (unit >= ((kFullWidthLead << 8) | kFullWidthA) && unit < ((kFullWidthLead << 8) | (kFullWidthA + 26)))
    return static_cast<BYTE>('A' + (unit & 0xFF) - kFullWidthA);
  return 0;
}

}  // namespace

void AddPinyinLevel2(PinyinLevel2& table, int letter, const char* value) {
  const auto* bytes = reinterpret_cast<const BYTE*>(value);
  const size_t length = strnlen(value, kPinyinLevel2ValueSize);
  for (size_t i = 0; i + 1 < length && table.counts[letter] < kPinyinLevel2Slots; i += 2) {
    if (bytes[i] < 0xA0 || bytes[i + 1] < 0xA0) continue;
    table.chars[letter][table.counts[letter]++] = static_cast<WORD>((bytes[i] << 8) | bytes[i + 1]);
    table.loaded = true;
  }
}

void LoadPinyinLevel2(PinyinLevel2& table) {
  table = PinyinLevel2{};
  char value[kPinyinLevel2ValueSize];
  for (int letter = 0; letter < 26; ++letter) {
    const char key[2] = {static_cast<char>('A' + letter), 0};
    GetPrivateProfileStringA("PYLEVEL2", key, "", value, sizeof value, kSettingFile);
    AddPinyinLevel2(table, letter, value);
  }
}

bool MatchPinyin(const char* name, const char* text, int textLength, const PinyinLevel2& level2) {
  if (!name || !text || !name[0] || textLength <= 0) return false;
  bool anyLetter = false;
  for (int i = 0; i < textLength; ++i) {
    const BYTE c = static_cast<BYTE>(text[i]);
    if (c == 0 || c >= 0x80) return false;
    anyLetter |= IsLetter(c);
  }
  if (!anyLetter) return false;

  if (textLength > kPinyinMaxUnits) return false;
  // The entry's bytes as they compare with the units' keys; '.' matches any unit.
  BYTE wanted[kPinyinMaxUnits];
  for (int i = 0; i < textLength; ++i) wanted[i] = Upper(static_cast<BYTE>(text[i]));
  const auto matchesAt = [&](const WORD* units, const BYTE* keys) {
    for (int i = 0; i < textLength; ++i) {
      const BYTE c = wanted[i];
      if (c == '.' || c == keys[i]) continue;
      if (!level2.loaded || units[i] < 0x100 || !IsLetter(c) || !InLevel2(c - 'A', units[i], level2)) return false;
    }
    return true;
  };

  // Each unit is decoded once and the entry tried against the units ending at
  // it, so a match ends the scan early.
  const BYTE* initials = Level1Initials();
  WORD units[kPinyinMaxUnits];
  BYTE keys[kPinyinMaxUnits];
  int count = 0;
  const auto* bytes = reinterpret_cast<const BYTE*>(name);
  for (size_t i = 0; bytes[i] && count < kPinyinMaxUnits; ++i) {
    const BYTE c = bytes[i];
    WORD unit;
    if (c >= 0xA0) {
      if (!bytes[i + 1]) break;
      unit = static_cast<WORD>((c << 8) | bytes[i + 1]);
      ++i;
    } else if (IsLetter(c)) {
      unit = Upper(c);
    } else if (c >= '0' && c <= '9') {
      unit = c;
    } else {
      continue;
    }
    units[count] = unit;
    keys[count++] = UnitKey(unit, initials);
    if (count >= textLength && matchesAt(units + count - textLength, keys + count - textLength)) return true;
  }
  return false;
}
