/*
 * Turns a typed text into result rows for the keyboard wizard. Search clears the earlier results,
 * then runs the command, indicator and page searches, which add rows directly, and the instrument
 * search, which fills a separate match list. Rows for the matches are added last, because an exact
 * code hit goes to the front of that list and shifts the indexes of the others. Both lists are
 * fixed arrays, and what no longer fits is dropped. A null hot-key table or indicator list skips
 * that search.
 */
#include "shell/commands/smart_kb_search.h"

#include <cstdio>
#include <cstring>

#include "marketdata/hotkey_table.h"
#include "marketdata/instruments/instrument_lookup.h"

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Stops at the end of `a` or at the first difference; the texts are equal only if both stand at
// their NUL there, so a mere prefix fails.
bool EqualNoCase(const char* a, const char* b) {
  while (*a && Upper(*a) == Upper(*b)) ++a, ++b;
  return *a == 0 && *b == 0;
}

}  // namespace

bool IsAsciiLetter(BYTE c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsPrefixNoCase(const char* prefix, const char* text) {
  // An empty prefix would match every text, so the callers here rule that out first.
  for (; *prefix; ++prefix, ++text)
    if (Upper(*prefix) != Upper(*text)) return false;  // includes the text's end
  return true;
}

void CompleteContractYear(const char* text, int year, char (&out)[kSmartKBTextSize]) {
  out[0] = 0;
  const size_t length = strlen(text);
  // Five bytes is the longest form, two letters and three digits. An empty text fails the letter
  // test.
  if (length > 5 || !IsAsciiLetter(static_cast<BYTE>(text[0]))) return;
  const size_t letters = IsAsciiLetter(static_cast<BYTE>(text[1])) ? 2 : 1;
  const size_t digits = length - letters;
  if (digits < 1 || digits > 3) return;
  for (size_t i = letters; i < length; ++i)
    if (!IsDigit(text[i])) return;
  // The digit means the nearest year ending in it, from `year` onwards. In 2019 "C005" has 0 < 9,
  // so decade 1 becomes 2 and gives "C2005"; the modulo turns decade 9 into 0.
  int decade = (year / 10) % 10;
  if (text[letters] - '0' < year % 10) decade = (decade + 1) % 10;
  snprintf(out, sizeof out, "%.*s%d%s", static_cast<int>(letters), text, decade, text + letters);
}

bool SmartKBSearch::AddRow(WORD kind, int index) {
  if (rowCount_ >= kSmartKBMaxRows) return false;
  rows_[rowCount_++] = SmartKBRow{kind, static_cast<WORD>(index)};
  return true;
}

void SmartKBSearch::AppendMatch(const STKNAME& name) {
  if (matchCount_ < kSmartKBMaxMatches) matches_[matchCount_++] = name;
}

void SmartKBSearch::InsertMatchFirst(const STKNAME& name) {
  if (matchCount_ >= kSmartKBMaxMatches) return;
  // The ranges overlap by all but one element, hence memmove; the check above guarantees the free
  // slot at the end.
  memmove(&matches_[1], &matches_[0], sizeof(STKNAME) * matchCount_);
  matches_[0] = name;
  ++matchCount_;
}

bool SmartKBSearch::Search(const char* text) {
  rowCount_ = 0;
  matchCount_ = 0;
  if (!text || !text[0]) return false;
  char typed[kSmartKBTextSize];
  snprintf(typed, sizeof typed, "%s", text);
  SearchCommands(typed);
  SearchIndicators(typed);
  SearchPages(typed);
  SearchInstruments(typed);
  for (int i = 0; i < matchCount_; ++i)
    if (!AddRow(kRowInstrument, i)) break;
  return rowCount_ > 0;
}

void SmartKBSearch::SearchCommands(const char* text) {
  if (!sources_.hotKeys) return;
  // Walks by position rather than by table index, so the rows come in position order. The first
  // numbered entry found at a position settles it, even if it adds no row.
  for (int position = 0; position < kHotKeyCount; ++position) {
    for (int i = 0; i < kHotKeyCount; ++i) {
      const HOTKEYREC& entry = sources_.hotKeys[i];
      if (entry.position != position || entry.number == 0) continue;
      if (entry.flags == kKeyEnter && entry.keyText[0] && IsPrefixNoCase(text, entry.keyText)) AddRow(kRowCommand, i);
      break;
    }
  }
}

void SmartKBSearch::SearchIndicators(const char* text) {
  if (!sources_.indicators) return;
  const int count = sources_.indicators->Count();
  // A row holds its index in a WORD, so later indicators could not be told apart.
  for (int n = 0; n < count && n <= 0xFFFF; ++n) {
    const char* name = sources_.indicators->Name(n);
    if (name && IsPrefixNoCase(text, name) && !AddRow(kRowIndicator, n)) return;
  }
}

void SmartKBSearch::SearchPages(const char* text) {
  char page[16];
  // Page 0 has no index row and is offered without a path check; the others need a path. Typing
  // ".1" offers page 1 and also 10 to 19 where they exist.
  for (int i = 0; i <= sources_.pageCount && i < kMaxPageRows; ++i) {
    snprintf(page, sizeof page, ".%d", i);
    if (!IsPrefixNoCase(text, page)) continue;
    if (i > 0 && !(sources_.pages && sources_.pages[i - 1].path[0])) continue;
    AddRow(kRowPage, i);
  }
}

void SmartKBSearch::LookUpQuickCode(const char* code) {
  // The first market that knows the code wins, so a code gives at most one match.
  for (int market = 0; market < 2; ++market) {
    if (const STKNAME* name = FindInstrumentInMarket(code, market)) {
      AppendMatch(*name);
      return;
    }
  }
}

void SmartKBSearch::SearchInstruments(const char* text) {
  const size_t length = strlen(text);
  bool allDigits = length > 0;
  for (size_t i = 0; i < length; ++i) allDigits &= IsDigit(text[i]);
  char code[kSmartKBTextSize];
  // Three digits such as "519" try "600519" and "000519"; four such as "2415" try "002415" and
  // "602415". These matches come ahead of the block scan's, except for exact hits.
  if (allDigits && length == 3) {
    snprintf(code, sizeof code, "600%s", text);
    LookUpQuickCode(code);
    snprintf(code, sizeof code, "000%s", text);
    LookUpQuickCode(code);
  } else if (allDigits && length == 4) {
    snprintf(code, sizeof code, "00%s", text);
    LookUpQuickCode(code);
    snprintf(code, sizeof code, "60%s", text);
    LookUpQuickCode(code);
  }

  char completed[kSmartKBTextSize];
  CompleteContractYear(text, sources_.year, completed);
  const int textLength = static_cast<int>(length);
  // Declared before `pinyin`, which keeps a reference to the table and so must not outlive it.
  const PinyinLevel2 noLevel2;
  const PinyinLevel2& level2 = sources_.level2 ? *sources_.level2 : noLevel2;
  const PinyinEntry pinyin(text, textLength, level2);

  for (int m = 0; m < sources_.marketCount && m < kMaxBlocks && sources_.blocks; ++m) {
    const BLOCKINFO& block = sources_.blocks[m];
    if (!block.inUse || !block.members) continue;
    for (int k = 0; k < block.memberCount; ++k) {
      if (matchCount_ >= kSmartKBMaxMatches) return;
      const BLOCKMEMBER& member = block.members[k];
      const STKPTR instrument(member.market, member.cls, member.instrument);
      const STKNAME* name = GetInstrument(instrument);
      if (!name) continue;
      const STKEXTRA* extra = GetInstrumentExtra(instrument);
      const char* extraCode = extra ? extra->code : nullptr;
      // The extra zeroed byte ends the text even when the code fills its whole field; the same
      // holds for the two buffers below.
      char codeText[kCodeSize + 1] = {};
      memcpy(codeText, name->code, kCodeSize);
      char nameText[kInstrumentNameSize + 1] = {};
      memcpy(nameText, name->name, kInstrumentNameSize);
      char extraText[kCodeSize + 1] = {};
      if (extraCode) memcpy(extraText, extraCode, kCodeSize);

      // `completed` is tested for content because an empty prefix would match every extra code.
      const bool byCode = IsPrefixNoCase(text, codeText) || IsPrefixNoCase(text, nameText) ||
                          (extraCode && (IsPrefixNoCase(text, extraText) ||
                                         (completed[0] && IsPrefixNoCase(completed, extraText))));
      if (byCode) {
        // A later exact hit goes ahead of an earlier one.
        if (EqualNoCase(text, codeText) || (extraCode && EqualNoCase(text, extraText)))
          InsertMatchFirst(*name);
        else
          AppendMatch(*name);
      } else {
        // Tried only when no code or name prefix matched, so a member is not added twice. The size
        // check also covers a market that is not loaded, whose list is empty.
        const std::vector<PinyinName>& decoded = pinyinNames_.Names(member.market);
        if (member.instrument < decoded.size() && pinyin.Matches(decoded[member.instrument])) AppendMatch(*name);
      }
    }
  }
}
