/*
 * Copies the entry once, then tests candidates against that copy.
 */
#include "views/blocks/candidate_filter.h"

#include <cstring>

// `pinyin_` is built from `length_`, so `length_` must stay declared before it. The zeroed spare
// byte terminates `entry_`.
CandidateFilter::CandidateFilter(const char* entry, const PinyinLevel2& level2)
    : length_(static_cast<int>(strnlen(entry, kMaxEntry))), pinyin_(entry, length_, level2) {
  std::memcpy(entry_, entry, static_cast<size_t>(length_));
}

bool CandidateFilter::Matches(const char* code, const char* name, const PinyinName& decoded) const {
  if (length_ == 0) return true;
  const size_t n = static_cast<size_t>(length_);
  return _strnicmp(entry_, code, n) == 0 || _strnicmp(entry_, name, n) == 0 || pinyin_.Matches(decoded);
}
