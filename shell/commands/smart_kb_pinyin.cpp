/*
 * Matches typed letters against names by the initials of their characters. DecodePinyinName turns
 * a name into units and, beside each, the letter or digit it answers to; PinyinEntry prepares the
 * typed text once, and Matches compares it with a decoded name. Where the key does not fit, the
 * letter's PinyinLevel2 list, filled from the settings file, is tried. PinyinNameCache keeps a
 * market's decoded names until its table changes.
 */
#include "shell/commands/smart_kb_pinyin.h"

#include <cstring>

#include "marketdata/instruments/markets.h"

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
// The 0x2800 places cover 0xB000 to 0xD7FF, so the ranges up to the end mark 0xD7F9 stay inside
// the table.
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
  // The range is 0xA3C1 to 0xA3DA; 0xA3C3 gives 'A' + 0xC3 - 0xC1 = 'C'.
  if (unit >= ((kFullWidthLead << 8) | kFullWidthA) && unit < ((kFullWidthLead << 8) | (kFullWidthA + 26)))
    return static_cast<BYTE>('A' + (unit & 0xFF) - kFullWidthA);
  return 0;
}

}  // namespace

// Appends to what the letter already has and stops at kPinyinLevel2Slots; the caller must keep
// letter within 0 to 25. The bytes are read in pairs, so a length of 5 gives two pairs and drops
// the last byte, and a pair with a byte below 0xA0 is skipped whole.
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

// The bytes B0 A1 'b' '-' '7' decode to the units 0xB0A1, 'B' and '7' with the keys 'A', 'B' and
// '7'. ASCII signs and spaces vanish, so the letters around them become neighbours. Null gives an
// empty result, and units beyond kPinyinMaxUnits are dropped.
PinyinName DecodePinyinName(const char* name) {
  PinyinName out;
  if (!name) return out;
  const BYTE* initials = Level1Initials();
  const auto* bytes = reinterpret_cast<const BYTE*>(name);
  for (size_t i = 0; bytes[i] && out.count < kPinyinMaxUnits; ++i) {
    const BYTE c = bytes[i];
    WORD unit;
    if (c >= 0xA0) {
      // A lead byte without a second byte ends the name; going on would step past the terminator.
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
    out.units[out.count] = unit;
    out.keys[out.count++] = UnitKey(unit, initials);
  }
  return out;
}

// Takes ASCII text of 1 to kPinyinMaxUnits bytes with at least one letter. Other text returns
// before length_ is set, and Matches answers false for a length of 0.
PinyinEntry::PinyinEntry(const char* text, int textLength, const PinyinLevel2& level2) : level2_(level2) {
  if (!text || textLength <= 0 || textLength > kPinyinMaxUnits) return;
  bool anyLetter = false;
  for (int i = 0; i < textLength; ++i) {
    const BYTE c = static_cast<BYTE>(text[i]);
    if (c == 0 || c >= 0x80) return;
    anyLetter |= IsLetter(c);
  }
  if (!anyLetter) return;
  for (int i = 0; i < textLength; ++i) {
    const BYTE c = Upper(static_cast<BYTE>(text[i]));
    wanted_[i] = c;
    // -1 marks a position with no level-2 list, which spares Matches the search.
    level2Letter_[i] = level2.loaded && IsLetter(c) && level2.counts[c - 'A'] ? static_cast<signed char>(c - 'A') : -1;
  }
  length_ = textLength;
}

// Tries the text at each start, so a hit may lie inside the name: "b.d" against the keys A B C D
// fails at start 0 and matches at start 1, the dot standing for any unit. A text longer than the
// name has no start and gives false.
bool PinyinEntry::Matches(const PinyinName& name) const {
  if (length_ == 0) return false;
  for (int start = 0; start + length_ <= name.count; ++start) {
    int i = 0;
    for (; i < length_; ++i) {
      const BYTE c = wanted_[i];
      const WORD unit = name.units[start + i];
      if (c == '.' || c == name.keys[start + i]) continue;
      if (level2Letter_[i] < 0 || unit < 0x100 || !InLevel2(level2Letter_[i], unit, level2_)) break;
    }
    if (i == length_) return true;
  }
  return false;
}

bool MatchPinyin(const char* name, const char* text, int textLength, const PinyinLevel2& level2) {
  const PinyinEntry entry(text, textLength, level2);
  return entry.Matches(DecodePinyinName(name));
}

// The decoded list is reused while the names pointer, the count and gNameTablesRevision are as
// they were when it was made; a change in one of them decodes the market again. Finish with the
// returned reference before the next call, which can rebuild the list or move it by growing
// tables_.
const std::vector<PinyinName>& PinyinNameCache::Names(int market) {
  static const std::vector<PinyinName> kNone;
  const TMarketData* table = MarketAt(market);
  if (!table || !table->names || table->count <= 0) return kNone;
  if (tables_.size() <= static_cast<size_t>(market)) tables_.resize(static_cast<size_t>(market) + 1);
  Table& cached = tables_[static_cast<size_t>(market)];
  if (cached.made && cached.names == table->names && cached.count == table->count &&
      cached.revision == gNameTablesRevision)
    return cached.decoded;
  cached.decoded.resize(static_cast<size_t>(table->count));
  for (int i = 0; i < table->count; ++i) {
    char name[kInstrumentNameSize + 1] = {};
    std::memcpy(name, table->names[i].name, kInstrumentNameSize);
    cached.decoded[static_cast<size_t>(i)] = DecodePinyinName(name);
  }
  cached.names = table->names;
  cached.count = table->count;
  cached.revision = gNameTablesRevision;
  cached.made = true;
  return cached.decoded;
}
