// The member editor's code entry as a filter of candidates: the entry is a
// prefix of the code or of the name (case ignored) or matches the name by
// the pinyin initials of its characters (the keyboard wizard's matching:
// "tg" finds two characters with the initials T and G, "." any character).
// An empty entry lets every candidate through.
#pragma once

#include "shell/commands/smart_kb_pinyin.h"

class CandidateFilter {
 public:
  // Keeps a reference to `level2`; entries beyond 15 bytes are cut.
  CandidateFilter(const char* entry, const PinyinLevel2& level2);
  // `decoded` is `name` as DecodePinyinName gives it (PinyinNameCache keeps
  // a market's names so).
  bool Matches(const char* code, const char* name, const PinyinName& decoded) const;

 private:
  static constexpr int kMaxEntry = 15;
  char entry_[kMaxEntry + 1] = {};
  int length_ = 0;
  PinyinEntry pinyin_;
};
