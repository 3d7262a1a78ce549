#include "formula/language/formula_text.h"

#include <charconv>
#include <cstring>

const char* SkipFormulaBlanks(const char* p, const char* end) {
  while (p < end && IsFormulaBlank(static_cast<BYTE>(*p))) ++p;
  return p;
}

namespace {

// The end of the comment opening at p, or null when it runs to `end`. The
// second byte of a double-byte character may be that of "}" (聖 is C2 7D), so
// the comment's characters are stepped over whole.
const char* CommentEnd(const char* p, const char* end) {
  for (++p; p < end;) {
    if (IsDoubleByteAt(p, end)) {
      p += 2;
    } else if (*p++ == '}') {
      return p;
    }
  }
  return nullptr;
}

}  // namespace

const char* SkipBlanksAndComments(const char* p, const char* end) {
  for (;;) {
    p = SkipFormulaBlanks(p, end);
    if (p >= end || *p != '{') return p;
    p = CommentEnd(p, end);
    if (!p) return end;
  }
}

const char* SignificantEnd(const char* begin, const char* end) {
  const char* last = begin;
  for (const char* p = begin; p < end;) {
    if (IsFormulaBlank(static_cast<BYTE>(*p))) {
      ++p;
    } else if (*p == '{') {
      p = CommentEnd(p, end);
      if (!p) return end;
    } else {
      p += IsDoubleByteAt(p, end) ? 2 : 1;
      last = p;
    }
  }
  return last;
}

int ScanIdentifier(const char* p, const char* end, bool allowDigitStart, bool& badByte) {
  badByte = false;
  const char* q = p;
  while (q < end) {
    const BYTE b = static_cast<BYTE>(*q);
    if (IsAsciiUpper(b) || b == '_' || (IsAsciiDigit(b) && (q > p || allowDigitStart))) {
      ++q;
    } else if (IsGbkLead(b)) {
      if (!IsDoubleByteAt(q, end)) {
        badByte = true;
        break;
      }
      q += 2;
    } else {
      break;
    }
  }
  return static_cast<int>(q - p);
}

bool IsPlainNumber(const char* text, int length) {
  if (length <= 0 || length >= kMaxNumberLength) return false;
  int points = 0;
  int digits = 0;
  for (int i = 0; i < length; ++i) {
    if (text[i] == '.') {
      ++points;
    } else if (IsAsciiDigit(static_cast<BYTE>(text[i]))) {
      ++digits;
    } else {
      return false;
    }
  }
  return points <= 1 && digits > 0;
}

double ParsePlainNumber(const char* text, int length) {
  if (!IsPlainNumber(text, length)) return 0;
  // The nearest double to the decimal text, whatever the locale; a number
  // written "5." or ".5" is the same as "5.0" and "0.5".
  char digits[kMaxNumberLength + 2];
  int n = 0;
  if (text[0] == '.') digits[n++] = '0';
  for (int i = 0; i < length; ++i) digits[n++] = text[i];
  if (digits[n - 1] == '.') --n;
  double value = 0;
  std::from_chars(digits, digits + n, value);
  return value;
}

int WordBefore(const char* p, const char* start, char* out) {
  constexpr int kMaxWord = 62;
  auto isWordByte = [](BYTE b) { return IsAsciiUpper(b) || IsAsciiDigit(b) || b == '_' || b == '.' || b >= 0x80; };
  const char* q = p;
  while (q > start && p - q < kMaxWord && isWordByte(static_cast<BYTE>(q[-1]))) --q;
  if (q == p && p > start) q = p - 1;
  const int length = static_cast<int>(p - q);
  std::memcpy(out, q, static_cast<size_t>(length));
  out[length] = 0;
  return length;
}

int CompareNoCase(const char* a, int aLength, const char* b) {
  auto lower = [](BYTE c) { return c >= 'A' && c <= 'Z' ? static_cast<BYTE>(c + 32) : c; };
  // The bytes before i are equal, so a trail byte stands at the same place in
  // both; it is compared as it is, even where it looks like a letter.
  bool trail = false;
  for (int i = 0;; ++i) {
    BYTE ca = i < aLength ? static_cast<BYTE>(a[i]) : 0;
    BYTE cb = static_cast<BYTE>(b[i]);
    if (!trail) {
      ca = lower(ca);
      cb = lower(cb);
    }
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
    trail = !trail && IsGbkLead(ca);
  }
}

bool EqualNoCase(const char* a, int aLength, const char* b) {
  return static_cast<int>(std::strlen(b)) == aLength && CompareNoCase(a, aLength, b) == 0;
}

void UpperCaseFormula(char* p, char* end) {
  while (p < end) {
    if (IsDoubleByteAt(p, end)) {
      p += 2;
      continue;
    }
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 32);
    ++p;
  }
}

bool StartsWith(const char* p, const char* end, const char* keyword, int& length) {
  length = static_cast<int>(std::strlen(keyword));
  return end - p >= length && std::memcmp(p, keyword, static_cast<size_t>(length)) == 0;
}

int AttributeWordLength(const char* p, const char* end) {
  const char* q = p;
  while (q < end && *q != ',' && *q != ';' && !IsFormulaBlank(static_cast<BYTE>(*q))) ++q;
  return static_cast<int>(q - p);
}
