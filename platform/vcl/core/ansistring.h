// AnsiString: a string of GBK bytes with 1-based character positions, as the
// forms' code indexes it. Conversions that fail throw EConvertError; the
// framework catches what escapes an event handler and shows it.
#pragma once

#include <string>
#include <string_view>

class AnsiString {
 public:
  AnsiString() = default;
  AnsiString(const char* s) : s_(s ? s : "") {}
  AnsiString(const char* s, int length);
  AnsiString(std::string s) : s_(std::move(s)) {}
  AnsiString(std::string_view s) : s_(s) {}
  AnsiString(char c) : s_(1, c) {}
  AnsiString(int v);
  AnsiString(unsigned v);
  AnsiString(long v);
  AnsiString(double v);

  const char* c_str() const { return s_.c_str(); }
  const std::string& str() const { return s_; }
  int Length() const { return static_cast<int>(s_.size()); }
  bool IsEmpty() const { return s_.empty(); }
  void SetLength(int length);

  // 1-based; a position outside 1..Length() throws ERangeError.
  char operator[](int index) const;
  char& operator[](int index);

  // Characters start..start+count-1, clipped to the string.
  AnsiString SubString(int start, int count) const;
  // 1-based position of the first occurrence, 0 when absent.
  int Pos(const AnsiString& sub) const;
  AnsiString& Insert(const AnsiString& s, int index);
  AnsiString& Delete(int index, int count);

  // Blanks are bytes up to and including the space.
  AnsiString Trim() const;
  AnsiString TrimLeft() const;
  AnsiString TrimRight() const;
  // ASCII letters only: double-byte characters are left as they are.
  AnsiString UpperCase() const;
  AnsiString LowerCase() const;

  int ToInt() const;
  int ToIntDef(int defaultValue) const;
  double ToDouble() const;

  // Formats into this string (printf returns the length).
  int printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  AnsiString& sprintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  AnsiString& cat_sprintf(const char* format, ...) __attribute__((format(printf, 2, 3)));

  AnsiString& operator+=(const AnsiString& other) {
    s_ += other.s_;
    return *this;
  }
  friend AnsiString operator+(const AnsiString& a, const AnsiString& b) { return AnsiString(a.s_ + b.s_); }
  friend AnsiString operator+(const char* a, const AnsiString& b) { return AnsiString(a) + b; }
  friend AnsiString operator+(const AnsiString& a, const char* b) { return a + AnsiString(b); }

  friend bool operator==(const AnsiString& a, const AnsiString& b) { return a.s_ == b.s_; }
  friend bool operator==(const AnsiString& a, const char* b) { return a.s_ == (b ? b : ""); }
  friend auto operator<=>(const AnsiString& a, const AnsiString& b) { return a.s_ <=> b.s_; }

 private:
  std::string s_;
};

int StrToInt(const AnsiString& s);
int StrToIntDef(const AnsiString& s, int defaultValue);
double StrToFloat(const AnsiString& s);
AnsiString IntToStr(int v);
AnsiString IntToStr(long long v);
// The shortest of up to 15 significant digits, no exponent for ordinary magnitudes.
AnsiString FloatToStr(double v);
AnsiString Trim(const AnsiString& s);
AnsiString TrimLeft(const AnsiString& s);
AnsiString TrimRight(const AnsiString& s);
AnsiString UpperCase(const AnsiString& s);
AnsiString LowerCase(const AnsiString& s);
// Byte comparison without regard to ASCII case: < 0, 0, > 0.
int CompareText(const AnsiString& a, const AnsiString& b);
bool SameText(const AnsiString& a, const AnsiString& b);
