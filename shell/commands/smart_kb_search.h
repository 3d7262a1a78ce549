// The keyboard wizard's search: what a typed text can mean, as result rows
// of typed hot-key commands, indicators, saved pages and instruments, in that
// order. It reads only what its sources name, so a test or benchmark can
// give it tables of its own.
#pragma once

#include "marketdata/blocks/blocks.h"
#include "marketdata/hotkey_text.h"
#include "marketdata/instruments/stkname.h"
#include "shell/page/index.h"
#include "shell/commands/smart_kb_pinyin.h"

constexpr int kSmartKBMaxRows = 1024;
constexpr int kSmartKBMaxMatches = 512;
constexpr int kSmartKBTextSize = 64;

// Row kinds.
constexpr WORD kRowCommand = 0;
constexpr WORD kRowInstrument = 1;
constexpr WORD kRowIndicator = 2;
constexpr WORD kRowPage = 3;

struct SmartKBRow {
  WORD kind;
  // Command: hot-key entry position in the table; instrument: index into the
  // matches; indicator: position through all groups; page: page number.
  WORD index;
};

// The indicators of the store, numbered through all groups in store order.
class SmartKBIndicators {
 public:
  virtual ~SmartKBIndicators() = default;
  virtual int Count() const = 0;
  virtual const char* Name(int n) const = 0;
  virtual const char* Description(int n) const = 0;
};

struct SmartKBSources {
  const HOTKEYREC* hotKeys = nullptr;  // kHotKeyCount entries
  const CPageData* pages = nullptr;    // page index rows; row i - 1 is page i
  int pageCount = 0;
  const SmartKBIndicators* indicators = nullptr;  // null: none
  // The market blocks are the first `marketCount` blocks; members resolve
  // through GetInstrument and GetInstrumentExtra.
  const BLOCKINFO* blocks = nullptr;
  int marketCount = 0;
  int year = 0;  // local year, for completing contract codes
  const PinyinLevel2* level2 = nullptr;
};

class SmartKBSearch {
 public:
  explicit SmartKBSearch(const SmartKBSources& sources) : sources_(sources) {}
  void SetSources(const SmartKBSources& sources) { sources_ = sources; }

  // Replaces the rows with the meanings of `text` (up to its NUL or 63
  // bytes); false when there are none. Rows stop at 1,024, instrument
  // matches at 512.
  bool Search(const char* text);

  int RowCount() const { return rowCount_; }
  const SmartKBRow& Row(int i) const { return rows_[i]; }
  int MatchCount() const { return matchCount_; }
  const STKNAME& Match(int i) const { return matches_[i]; }

 private:
  void SearchCommands(const char* text);
  void SearchIndicators(const char* text);
  void SearchPages(const char* text);
  void SearchInstruments(const char* text);
  void LookUpQuickCode(const char* code);
  bool AddRow(WORD kind, int index);
  void AppendMatch(const STKNAME& name);
  void InsertMatchFirst(const STKNAME& name);

  SmartKBSources sources_;
  PinyinNameCache pinyinNames_;
  SmartKBRow rows_[kSmartKBMaxRows];
  int rowCount_ = 0;
  STKNAME matches_[kSmartKBMaxMatches];
  int matchCount_ = 0;
};

// True when `text` is at least as long as `prefix` and begins with it, ASCII
// case ignored.
bool IsPrefixNoCase(const char* prefix, const char* text);
bool IsAsciiLetter(BYTE c);
// The contract code a short code stands for in `year`: letter(s) and one to
// three digits gain the decade digit ("C905" in 2008 gives "C0905"); empty
// when the text has no such form.
void CompleteContractYear(const char* text, int year, char (&out)[kSmartKBTextSize]);
