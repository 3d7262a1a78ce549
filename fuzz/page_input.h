// The input of the page-file fuzz target, shared with the seed writer: the
// first byte picks the version whose magic the file gets (kPageVersions, by
// the byte modulo their count; 0: the file keeps its own), the rest is the
// file, its body length set to match so that the body is walked. Lookups
// answer from a small table, so that names found and not found both occur.
#pragma once

#include <cstring>

#include "shell/page/lookups.h"

namespace fuzzinput {

constexpr int kPageVersions[] = {0, 5, 7, 8, 9, 10, 11, 12};
constexpr int kPageVersionChoices = sizeof kPageVersions / sizeof kPageVersions[0];

// The first byte that gives `version` (0 where the reader takes no such version).
inline BYTE PageVersionChoice(int version) {
  for (int i = 0; i < kPageVersionChoices; ++i)
    if (kPageVersions[i] == version) return static_cast<BYTE>(i);
  return 0;
}

// Blocks 'A' to 'D' are known by their first letter; an instrument is found
// for any three-letter market and known while its index is below 64.
class PageInputLookups : public PageLookups {
 public:
  bool FindBlockByName(const char* name, WORD& id) const override {
    if (name[0] < 'A' || name[0] > 'D') return false;
    id = static_cast<WORD>(name[0]);
    return true;
  }
  bool FindBlockById(WORD id, char (&name)[kPageBlockNameSize]) const override {
    std::memset(name, 0, sizeof name);
    name[0] = static_cast<char>(id);
    return id >= 'A' && id <= 'D';
  }
  bool FindInstrument(const char* market, const char* code, STKPTR& instrument) const override {
    if (std::strlen(market) != 3 || !code[0]) return false;
    instrument = STKPTR(market[0] & 1, 0, code[0]);
    return true;
  }
  bool HasInstrument(const STKPTR& instrument) const override { return instrument.index < 64; }
  bool InstrumentText(const STKPTR& instrument, char (&text)[kPageInstrumentTextSize]) const override {
    std::memset(text, 0, sizeof text);
    std::memcpy(text, "shf a", 5);
    text[4] = static_cast<char>('a' + instrument.index % 26);
    return instrument.index < 64;
  }
};

}  // namespace fuzzinput
