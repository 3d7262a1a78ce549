#include "views/blocks/pinyin_match.h"

#include <cctype>
#include <cstring>

#include "platform/win/winapi.h"

namespace {

constexpr char kSettingsFile[] = "..\\CFG\\SETTING.INI";
constexpr char kLevel2Section[] = "PYLEVEL2";
constexpr unsigned kDoubleByteLead = 160;

// The first level-1 character of each initial, A to Z, then the end of
// level 1. A letter whose start equals the next one's (I, U, V) has none.
constexpr const char* kInitialStarts[kPinyinLetters + 1] = {
    "啊", "芭", "擦", "搭", "蛾", "发", "噶", "哈", "击", "击", "喀", "垃", "妈", "拿",
    "哦", "啪", "期", "然", "撒", "塌", "挖", "挖", "挖", "昔", "压", "匝", "座"};

uint16_t Pair(const char* text) {
  return static_cast<uint16_t>((static_cast<unsigned char>(text[0]) << 8) | static_cast<unsigned char>(text[1]));
}

// A name's slots: a double-byte character, an upper-cased letter or a digit.
int NameSlots(const char* name, uint16_t (&slots)[kPinyinSlots], bool (&wide)[kPinyinSlots]) {
  int count = 0;
  const size_t length = std::strlen(name);
  for (size_t i = 0; i < length && count < kPinyinSlots; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c >= kDoubleByteLead) {
      if (i + 1 >= length) break;  // a lead byte without its trail
      slots[count] = Pair(name + i);
      wide[count++] = true;
      ++i;
    } else if (std::isalpha(c)) {
      slots[count] = static_cast<uint16_t>(std::toupper(c));
      wide[count++] = false;
    } else if (std::isdigit(c)) {
      slots[count] = c;
      wide[count++] = false;
    }
  }
  return count;
}

bool SlotMatches(char entry, uint16_t slot, bool wide, const PinyinLevel2& level2) {
  if (entry == '.') return true;
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(entry)));
  if (wide) return std::isalpha(static_cast<unsigned char>(entry)) && HasInitial(slot, upper, level2);
  return static_cast<unsigned char>(upper) == slot;
}

bool PrefixNoCase(const char* entry, const char* text) {
  const size_t n = std::strlen(entry);
  return std::strlen(text) >= n && _strnicmp(entry, text, n) == 0;
}

}  // namespace

void AddPinyinLevel2(PinyinLevel2& table, int letter, const char* value) {
  if (letter < 0 || letter >= kPinyinLetters || !value) return;
  int& count = table.counts[letter];
  for (size_t i = 0; value[i] && value[i + 1] && count < kPinyinLevel2PerLetter; i += 2) {
    if (static_cast<unsigned char>(value[i]) < kDoubleByteLead ||
        static_cast<unsigned char>(value[i + 1]) < kDoubleByteLead)
      continue;
    table.chars[letter][count++] = Pair(value + i);
    table.any = true;
  }
}

PinyinLevel2 ReadPinyinLevel2() {
  PinyinLevel2 table;
  for (int letter = 0; letter < kPinyinLetters; ++letter) {
    const char key[2] = {static_cast<char>('A' + letter), 0};
    char value[256] = {};
    GetPrivateProfileStringA(kLevel2Section, key, "", value, sizeof value, kSettingsFile);
    AddPinyinLevel2(table, letter, value);
  }
  return table;
}

bool HasInitial(uint16_t character, char letter, const PinyinLevel2& level2) {
  if (letter < 'A' || letter > 'Z') return false;
  const int l = letter - 'A';
  if (character >= Pair(kInitialStarts[l]) && character < Pair(kInitialStarts[l + 1])) return true;
  if (character == 0xA3C1 + l) return true;  // the full-width capital
  for (int i = 0; i < level2.counts[l]; ++i)
    if (level2.chars[l][i] == character) return true;
  return false;
}

bool PinyinMatch(const char* entry, const char* name, const PinyinLevel2& level2) {
  const size_t length = std::strlen(entry);
  bool letter = false;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(entry[i]);
    if (c >= 0x80) return false;
    letter = letter || std::isalpha(c);
  }
  if (!letter) return false;
  uint16_t slots[kPinyinSlots];
  bool wide[kPinyinSlots];
  const int count = NameSlots(name, slots, wide);
  for (int start = 0; start + static_cast<int>(length) <= count; ++start) {
    size_t k = 0;
    while (k < length && SlotMatches(entry[k], slots[start + k], wide[start + k], level2)) ++k;
    if (k == length) return true;
  }
  return false;
}

bool CandidateMatches(const char* entry, const char* code, const char* name, const PinyinLevel2& level2) {
  if (!*entry) return true;
  return PrefixNoCase(entry, code) || PrefixNoCase(entry, name) || PinyinMatch(entry, name, level2);
}
