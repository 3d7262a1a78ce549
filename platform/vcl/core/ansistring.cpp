#include "platform/vcl/core/ansistring.h"

#include <cerrno>
#include <cstdarg>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/vcl/core/exception.h"

namespace {

// The cast matters: where char is signed, bytes from 0x80 up would be negative and count as
// blanks. GBK trail bytes start at 0x40, above the space, so trimming byte by byte does not split
// a character.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Formats twice: first without a buffer to learn the length, then into one with a byte more for
// the terminator. The first pass uses up its va_list, hence the copy. A null format, a formatting
// error or an empty result gives an empty string.
std::string Format(const char* format, va_list args) {
  if (!format) return {};
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return {};
  std::vector<char> buffer(static_cast<size_t>(n) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  return std::string(buffer.data(), static_cast<size_t>(n));
}

// Decimal, or hex after "$" or "0x"; blanks before, nothing after.
bool ParseInt(const std::string& s, int* out) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // No digits follow: an empty or blank string, a bare sign and a bare "$" all fail here.
  if (i == s.size()) return false;
  long long value = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return false;
    value = value * base + digit;
    // Hex may spell a negative number in two's complement ("$FFFFFFFF").
    long long limit = base == 16 ? 0xFFFFFFFFLL : static_cast<long long>(std::numeric_limits<int>::max()) + negative;
    // The decimal limit is 2147483647, and one more after a minus sign so that "-2147483648"
    // passes. Testing after each digit also keeps value small enough that the next multiplication
    // cannot overflow.
    if (value > limit) return false;
  }
  // The conversion through uint32_t keeps the low 32 bits: "$FFFFFFFF" is 4294967295 here and
  // comes out as -1.
  if (negative) value = -value;
  *out = static_cast<int>(static_cast<uint32_t>(value));
  return true;
}

bool ParseDouble(const std::string& s, double* out) {
  size_t begin = 0, end = s.size();
  while (begin < end && IsBlank(s[begin])) ++begin;
  while (end > begin && IsBlank(s[end - 1])) --end;
  if (begin == end) return false;
  std::string text = s.substr(begin, end - begin);
  char* stop = nullptr;
  errno = 0;
  double v = std::strtod(text.c_str(), &stop);
  // The whole trimmed text must be used, so "1.5x" fails. errno is cleared before the call because
  // strtod leaves it alone on success, and an old ERANGE would reject a good number.
  if (stop != text.c_str() + text.size() || errno == ERANGE) return false;
  *out = v;
  return true;
}

}  // namespace

AnsiString::AnsiString(const char* s, int length) {
  // Takes exactly length bytes without looking for a terminator; a null pointer or a length below
  // 1 leaves the string empty.
  if (s && length > 0) s_.assign(s, static_cast<size_t>(length));
}
AnsiString::AnsiString(int v) : s_(std::to_string(v)) {}
AnsiString::AnsiString(unsigned v) : s_(std::to_string(v)) {}
AnsiString::AnsiString(long v) : s_(std::to_string(v)) {}
AnsiString::AnsiString(double v) : s_(FloatToStr(v).str()) {}

// Growing appends zero bytes, which count in Length(); a negative length empties the string.
void AnsiString::SetLength(int length) { s_.resize(length > 0 ? static_cast<size_t>(length) : 0); }

char AnsiString::operator[](int index) const {
  if (index < 1 || index > Length()) throw ERangeError("String index out of range (" + AnsiString(index) + ")");
  return s_[static_cast<size_t>(index) - 1];
}

char& AnsiString::operator[](int index) {
  if (index < 1 || index > Length()) throw ERangeError("String index out of range (" + AnsiString(index) + ")");
  return s_[static_cast<size_t>(index) - 1];
}

AnsiString AnsiString::SubString(int start, int count) const {
  if (start < 1) {
    // Positions before the string use up count: SubString(-1, 4) becomes start 1 with count 4 - 2
    // = 2. A count that runs past the end is clipped by substr.
    count += start - 1;
    start = 1;
  }
  if (count <= 0 || start > Length()) return AnsiString();
  return AnsiString(s_.substr(static_cast<size_t>(start) - 1, static_cast<size_t>(count)));
}

int AnsiString::Pos(const AnsiString& sub) const {
  if (sub.IsEmpty()) return 0;
  size_t at = s_.find(sub.s_);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

AnsiString& AnsiString::Insert(const AnsiString& s, int index) {
  // Out-of-range positions are clamped, not refused: 0 inserts at the front, anything past the end
  // appends.
  if (index < 1) index = 1;
  if (index > Length() + 1) index = Length() + 1;
  s_.insert(static_cast<size_t>(index) - 1, s.s_);
  return *this;
}

AnsiString& AnsiString::Delete(int index, int count) {
  // Unlike Insert, a position outside the string changes nothing; a count that is too large
  // deletes to the end.
  if (index >= 1 && index <= Length() && count > 0) s_.erase(static_cast<size_t>(index) - 1, static_cast<size_t>(count));
  return *this;
}

AnsiString AnsiString::Trim() const { return TrimLeft().TrimRight(); }

AnsiString AnsiString::TrimLeft() const {
  size_t i = 0;
  while (i < s_.size() && IsBlank(s_[i])) ++i;
  return AnsiString(s_.substr(i));
}

AnsiString AnsiString::TrimRight() const {
  size_t n = s_.size();
  while (n > 0 && IsBlank(s_[n - 1])) --n;
  return AnsiString(s_.substr(0, n));
}

AnsiString AnsiString::UpperCase() const {
  std::string out = s_;
  for (size_t i = 0; i < out.size(); ++i) {
    auto c = static_cast<unsigned char>(out[i]);
    if (c >= 0x80) {
      ++i;  // the trail byte of a double-byte character may look like a letter
      continue;
    }
    if (c >= 'a' && c <= 'z') out[i] = static_cast<char>(c - 'a' + 'A');
  }
  return AnsiString(std::move(out));
}

AnsiString AnsiString::LowerCase() const {
  std::string out = s_;
  for (size_t i = 0; i < out.size(); ++i) {
    auto c = static_cast<unsigned char>(out[i]);
    // Skips the pair as a whole: in 0x81 0x41 the second byte stays, though alone it would be 'A'.
    // A lead byte at the very end just ends the loop.
    if (c >= 0x80) {
      ++i;
      continue;
    }
    if (c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c - 'A' + 'a');
  }
  return AnsiString(std::move(out));
}

int AnsiString::ToInt() const {
  int v;
  if (!ParseInt(s_, &v)) throw EConvertError("'" + *this + "' is not a valid integer value");
  return v;
}

int AnsiString::ToIntDef(int defaultValue) const {
  int v;
  return ParseInt(s_, &v) ? v : defaultValue;
}

double AnsiString::ToDouble() const {
  double v;
  if (!ParseDouble(s_, &v)) throw EConvertError("'" + *this + "' is not a valid floating point value");
  return v;
}

int AnsiString::printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Format returns a separate string before s_ changes, so an argument may point into this
  // string's own c_str().
  s_ = Format(format, args);
  va_end(args);
  return Length();
}

AnsiString& AnsiString::sprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  s_ = Format(format, args);
  va_end(args);
  return *this;
}

AnsiString& AnsiString::cat_sprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  s_ += Format(format, args);
  va_end(args);
  return *this;
}

int StrToInt(const AnsiString& s) { return s.ToInt(); }
int StrToIntDef(const AnsiString& s, int defaultValue) { return s.ToIntDef(defaultValue); }
double StrToFloat(const AnsiString& s) { return s.ToDouble(); }
AnsiString IntToStr(int v) { return AnsiString(std::to_string(v)); }
AnsiString IntToStr(long long v) { return AnsiString(std::to_string(v)); }

AnsiString FloatToStr(double v) {
  char buffer[64];
  // Fixed notation holds for decimal exponents from -4 to 14, without trailing zeros: 0.1 gives
  // "0.1", 1e20 gives "1e+20".
  std::snprintf(buffer, sizeof buffer, "%.15g", v);
  return AnsiString(buffer);
}

AnsiString Trim(const AnsiString& s) { return s.Trim(); }
AnsiString TrimLeft(const AnsiString& s) { return s.TrimLeft(); }
AnsiString TrimRight(const AnsiString& s) { return s.TrimRight(); }
AnsiString UpperCase(const AnsiString& s) { return s.UpperCase(); }
AnsiString LowerCase(const AnsiString& s) { return s.LowerCase(); }

int CompareText(const AnsiString& a, const AnsiString& b) {
  const std::string& x = a.str();
  const std::string& y = b.str();
  size_t n = std::min(x.size(), y.size());
  // The bytes before i are equal, so a trail byte sits at the same place in both.
  bool trail = false;
  for (size_t i = 0; i < n; ++i) {
    auto cx = static_cast<unsigned char>(x[i]), cy = static_cast<unsigned char>(y[i]);
    if (!trail) {
      if (cx >= 'a' && cx <= 'z') cx = static_cast<unsigned char>(cx - 'a' + 'A');
      if (cy >= 'a' && cy <= 'z') cy = static_cast<unsigned char>(cy - 'a' + 'A');
    }
    if (cx != cy) return cx < cy ? -1 : 1;
    trail = !trail && cx >= 0x80;
  }
  // One string is a prefix of the other, and the shorter sorts first: "Form" comes before "form1".
  return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

bool SameText(const AnsiString& a, const AnsiString& b) { return CompareText(a, b) == 0; }
