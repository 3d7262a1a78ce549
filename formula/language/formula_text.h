// Lexical rules of the formula language, over GBK text bounded by an end
// pointer: nothing here reads at or past `end`.
#pragma once

#include "platform/win/winapi.h"

// Bytes 1-32, 127 and 255.
inline bool IsFormulaBlank(BYTE b) { return (b >= 1 && b <= 32) || b == 127 || b == 255; }
inline bool IsAsciiUpper(BYTE b) { return b >= 'A' && b <= 'Z'; }
inline bool IsAsciiDigit(BYTE b) { return b >= '0' && b <= '9'; }
inline bool IsGbkLead(BYTE b) { return b >= 0x81 && b <= 0xFE; }
inline bool IsGbkTrail(BYTE b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }
// A lead byte at p with a valid trail byte before end.
inline bool IsDoubleByteAt(const char* p, const char* end) {
  return end - p >= 2 && IsGbkLead(static_cast<BYTE>(p[0])) && IsGbkTrail(static_cast<BYTE>(p[1]));
}

const char* SkipFormulaBlanks(const char* p, const char* end);
// Blanks and "{...}" comments; an unclosed comment runs to the end. Inside a
// comment double-byte characters are stepped over whole.
const char* SkipBlanksAndComments(const char* p, const char* end);
// The position just after the last byte of [begin, end) that is neither a
// blank nor inside a comment; `end` when a comment there is not closed.
const char* SignificantEnd(const char* begin, const char* end);

// An identifier at p: A-Z or "_" or a double-byte character, then also
// digits. Returns its length; `badByte` is set (and the length stops there)
// when a lead byte has no valid trail byte. With `allowDigitStart` a digit
// may begin it.
int ScanIdentifier(const char* p, const char* end, bool allowDigitStart, bool& badByte);
inline bool BeginsIdentifier(const char* p, const char* end) {
  return p < end && (IsAsciiUpper(static_cast<BYTE>(*p)) || *p == '_' || IsGbkLead(static_cast<BYTE>(*p)));
}

// Digits with at most one ".", shorter than 32 bytes.
bool IsPlainNumber(const char* text, int length);
// Its value, the double nearest the decimal text; 0 when it is not a plain
// number.
double ParsePlainNumber(const char* text, int length);
constexpr int kMaxNumberLength = 32;

// The word ending just before `p` (identifier bytes, "." and bytes of
// double-byte characters, at most 62 bytes), or the single byte before p
// when it is none of those; the length written to `out` (63 bytes).
int WordBefore(const char* p, const char* start, char* out);

// Case-insensitive comparison folding ASCII letters to lower case, as the C
// library does, but never the trail byte of a double-byte character: <0, 0,
// >0. `b` is NUL-terminated; `a` has `aLength` bytes.
int CompareNoCase(const char* a, int aLength, const char* b);
bool EqualNoCase(const char* a, int aLength, const char* b);

// Whether `keyword` stands at p; `length` becomes the keyword's length.
bool StartsWith(const char* p, const char* end, const char* keyword, int& length);
// An attribute word at p: up to ",", ";", a blank or the end.
int AttributeWordLength(const char* p, const char* end);

// Upper-cases ASCII letters from p to end, leaving double-byte characters.
void UpperCaseFormula(char* p, char* end);
