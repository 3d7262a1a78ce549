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

bool LetterMatchesChar(int letter, WORD unit, const PinyinLevel2& level2) {
  if (unit >= kInitialStarts[letter] && unit < kInitialStarts[letter + 1]) return true;
  if (unit == ((kFullWidthLead << 8) | (kFullWidthA + letter))) return true;
  if (!level2.loaded) return false;
  for (int i = 0; i < level2.counts[letter]; ++i)
    if (level2.chars[letter][i] == unit) return true;
  return false;
}

bool UnitMatches(BYTE c, WORD unit, const PinyinLevel2& level2) {
  if (c == '.') return true;
  if (IsLetter(c) && unit >= 0x100) return LetterMatchesChar(Upper(c) - 'A', unit, level2);
  return Upper(c) == (unit >= 0x100 ? unit >> 8 : unit);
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

  WORD units[kPinyinMaxUnits];
  int count = 0;
  const auto* bytes = reinterpret_cast<const BYTE*>(name);
  for (size_t i = 0; bytes[i] && count < kPinyinMaxUnits; ++i) {
    const BYTE c = bytes[i];
    if (c >= 0xA0) {
      if (!bytes[i + 1]) break;
      units[count++] = static_cast<WORD>((c << 8) | bytes[i + 1]);
      ++i;
    } else if (IsLetter(c)) {
      units[count++] = Upper(c);
    } else if (c >= '0' && c <= '9') {
      units[count++] = c;
    }
  }
  for (int start = 0; start + textLength <= count; ++start) {
    int i = 0;
    while (i < textLength && UnitMatches(static_cast<BYTE>(text[i]), units[start + i], level2)) ++i;
    if (i == textLength) return true;
  }
  return false;
}
