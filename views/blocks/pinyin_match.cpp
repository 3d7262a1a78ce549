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

// The initial letter (0-25) of every level-1 character, or 0xFF, indexed by
// the character's distance from the first one; built once.
constexpr uint16_t kLevelOneFirst = 0xB0A1, kLevelOneLast = 0xD7FE;
struct LevelOneInitials {
  LevelOneInitials() {
    for (unsigned i = 0; i < sizeof table; ++i) {
      const uint16_t c = static_cast<uint16_t>(kLevelOneFirst + i);
      table[i] = 0xFF;
      if ((c & 0xFF) < 0xA1 || (c & 0xFF) > 0xFE) continue;
      for (int l = 0; l < kPinyinLetters; ++l)
        if (c >= Pair(kInitialStarts[l]) && c < Pair(kInitialStarts[l + 1])) {
          table[i] = static_cast<BYTE>(l);
          break;
        }
    }
  }
  BYTE Of(uint16_t c) const {
    const unsigned i = static_cast<unsigned>(c) - kLevelOneFirst;
    return i < sizeof table ? table[i] : 0xFF;
  }
  BYTE table[kLevelOneLast - kLevelOneFirst + 1];
};

const LevelOneInitials& Initials() {
  static const LevelOneInitials initials;
  return initials;
}

// The letters a double-byte character stands for, as bits 0-25.
uint32_t InitialMask(uint16_t c, const LevelOneInitials& initials, const PinyinLevel2& level2) {
  const BYTE one = initials.Of(c);
  uint32_t mask = one != 0xFF ? 1u << one : 0;
  if ((c >> 8) == 0xA3 && c >= 0xA3C1 && c < 0xA3C1 + kPinyinLetters) mask |= 1u << (c - 0xA3C1);  // full-width capitals
  if (level2.any)
    for (int l = 0; l < kPinyinLetters; ++l)
      for (int i = 0; i < level2.counts[l]; ++i)
        if (level2.chars[l][i] == c) mask |= 1u << l;
  return mask;
}

// A name's slots: a double-byte character as the mask of its initials with
// kWideSlot set, an upper-cased letter or a digit as its byte.
constexpr uint32_t kWideSlot = 0x80000000u;

int NameSlots(const char* name, uint32_t (&slots)[kPinyinSlots], const LevelOneInitials& initials,
              const PinyinLevel2& level2) {
  int count = 0;
  for (const char* p = name; *p && count < kPinyinSlots; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c >= kDoubleByteLead) {
      if (!p[1]) break;  // a lead byte without its trail
      slots[count++] = kWideSlot | InitialMask(Pair(p), initials, level2);
      ++p;
    } else if (c >= 'a' && c <= 'z') {
      slots[count++] = c - 'a' + 'A';
    } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      slots[count++] = c;
    }
  }
  return count;
}

bool PrefixNoCase(const char* entry, size_t length, const char* text) {
  return _strnicmp(entry, text, length) == 0;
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
  return (InitialMask(character, Initials(), level2) >> (letter - 'A')) & 1;
}

CandidateFilter::CandidateFilter(const char* entry, const PinyinLevel2& level2) : level2_(level2) {
  initials_ = &Initials();
  length_ = static_cast<int>(strnlen(entry, kMaxEntry));
  std::memcpy(entry_, entry, static_cast<size_t>(length_));
  bool letter = false, single = true;
  for (int i = 0; i < length_; ++i) {
    const unsigned char c = static_cast<unsigned char>(entry_[i]);
    single = single && c < 0x80;
    letter = letter || std::isalpha(c);
    entry_[i] = static_cast<char>(c < 0x80 ? std::toupper(c) : c);
  }
  byInitials_ = single && letter;
  // Each entry character as a test of a slot: (slot & want) == value, or
  // the slot is the character itself.
  for (int i = 0; i < length_; ++i) {
    const char e = entry_[i];
    plain_[i] = static_cast<unsigned char>(e);
    if (e == '.') {
      want_[i] = wantValue_[i] = 0;  // any slot
    } else if (e >= 'A' && e <= 'Z') {
      want_[i] = wantValue_[i] = kWideSlot | (1u << (e - 'A'));  // a character with that initial
    } else {
      want_[i] = ~0u;
      wantValue_[i] = plain_[i];
    }
  }
}

bool CandidateFilter::MatchesInitials(const char* name) const {
  if (!byInitials_) return false;
  uint32_t slots[kPinyinSlots];
  const int count = NameSlots(name, slots, *static_cast<const LevelOneInitials*>(initials_), level2_);
  for (int start = 0; start + length_ <= count; ++start) {
    int k = 0;
    while (k < length_ && ((slots[start + k] & want_[k]) == wantValue_[k] || slots[start + k] == plain_[k])) ++k;
    if (k == length_) return true;
  }
  return false;
}

bool CandidateFilter::Matches(const char* code, const char* name) const {
  if (length_ == 0) return true;
  return PrefixNoCase(entry_, static_cast<size_t>(length_), code) ||
         PrefixNoCase(entry_, static_cast<size_t>(length_), name) || MatchesInitials(name);
}

bool PinyinMatch(const char* entry, const char* name, const PinyinLevel2& level2) {
  return CandidateFilter(entry, level2).MatchesInitials(name);
}

bool CandidateMatches(const char* entry, const char* code, const char* name, const PinyinLevel2& level2) {
  return CandidateFilter(entry, level2).Matches(code, name);
}
