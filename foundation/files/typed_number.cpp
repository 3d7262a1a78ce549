#include "foundation/files/typed_number.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The text without blanks around it.
std::string Trimmed(const char* text) {
  std::string s = text ? text : "";
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Digits, plain or grouped in thousands ("68500", "68,500"): one to three
// digits before the first comma, not led by a zero, and exactly three after
// each, so that a comma typed for a point ("3,5", "0,500") or a slip
// ("68,50") is no number rather than a number ten, a hundred or a thousand
// times off. The digits alone are appended to `digits`.
bool GroupedDigits(const std::string& s, std::string& digits) {
  if (s.empty()) return false;
  const bool grouped = s.find(',') != std::string::npos;
  size_t run = 0;  // digits since the last comma
  bool firstGroup = true;
  for (char c : s) {
    if (c == ',') {
      if (run == 0 || run > 3 || (!firstGroup && run != 3)) return false;
      if (firstGroup && digits[digits.size() - run] == '0') return false;
      firstGroup = false;
      run = 0;
      continue;
    }
    if (!IsDigit(c)) return false;
    digits += c;
    ++run;
  }
  return !grouped || run == 3;
}

}  // namespace

TypedNumber ReadTypedNumber(const char* text, int low, int high, int& value) {
  std::string s = Trimmed(text);
  if (s.empty()) return TypedNumber::kNotANumber;
  const bool negative = s[0] == '-';
  if (s[0] == '-' || s[0] == '+') s.erase(0, 1);
  std::string digits;
  if (!GroupedDigits(s, digits)) return TypedNumber::kNotANumber;
  // Past this many digits the number only grows; it stays far outside an int.
  constexpr long long kSaturated = 1LL << 40;
  long long number = 0;
  for (char c : digits)
    if (number < kSaturated) number = number * 10 + (c - '0');
  if (negative) number = -number;
  if (number < low || number > high) return TypedNumber::kOutOfRange;
  value = static_cast<int>(number);
  return TypedNumber::kInRange;
}

bool ReadTypedDecimal(const char* text, double& value) {
  std::string s = Trimmed(text);
  if (s.empty()) {
    value = 0;
    return true;
  }
  std::string number;
  if (s[0] == '-' || s[0] == '+') {
    number += s[0];
    s.erase(0, 1);
  }
  const size_t point = s.find('.');
  const std::string whole = s.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : s.substr(point + 1);
  if (whole.empty() && fraction.empty()) return false;
  if (!whole.empty() && !GroupedDigits(whole, number)) return false;
  number += '.';
  for (char c : fraction) {
    if (!IsDigit(c)) return false;
    number += c;
  }
  // Only signs, digits and one point are left: strtod reads all of it.
  const double parsed = std::strtod(number.c_str(), nullptr);
  if (!std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

std::string NotANumberText(const char* typed) { return "“" + Trimmed(typed) + "”不是有效的数值。  "; }

std::string PlainNumberText(double value) {
  // Room for the widest fixed form: 309 whole digits or 324 decimals.
  char text[400];
  std::snprintf(text, sizeof text, "%.15g", value);
  if (!std::strchr(text, 'e') || !std::isfinite(value)) return text;
  // The same 15 significant digits in fixed notation, trailing zeros dropped.
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  std::snprintf(text, sizeof text, "%.*f", std::max(0, 14 - exponent), value);
  std::string fixed = text;
  if (fixed.find('.') != std::string::npos) {
    fixed.erase(fixed.find_last_not_of('0') + 1);
    if (fixed.back() == '.') fixed.pop_back();
  }
  return fixed;
}

namespace {

// `significant` digits of the value (at least 1) written out in full, the
// zeros an exponent stands for included, trailing zeros of the fraction
// dropped.
std::string FullDigits(double value, int significant) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*e", significant - 1, value);
  const std::string s = text;
  const size_t e = s.find('e');
  const int exponent = std::atoi(s.c_str() + e + 1);
  std::string digits;
  for (size_t i = 0; i < e; ++i)
    if (IsDigit(s[i])) digits += s[i];
  std::string out = value < 0 ? "-" : "";
  const int point = exponent + 1;  // digits before the point
  if (point <= 0) {
    out += "0." + std::string(static_cast<size_t>(-point), '0') + digits;
  } else if (static_cast<size_t>(point) >= digits.size()) {
    out += digits + std::string(static_cast<size_t>(point) - digits.size(), '0');
  } else {
    out += digits.substr(0, static_cast<size_t>(point)) + "." + digits.substr(static_cast<size_t>(point));
  }
  if (out.find('.') != std::string::npos) {
    out.erase(out.find_last_not_of('0') + 1);
    if (out.back() == '.') out.pop_back();
  }
  return out;
}

}  // namespace

std::string StoredNumberText(float value) {
  if (!std::isfinite(value)) return PlainNumberText(value);
  if (value == 0) return "0";
  // Nine significant digits tell every float apart.
  constexpr int kFloatDigits = 9;
  std::string text;
  for (int significant = 1; significant <= kFloatDigits; ++significant) {
    text = FullDigits(value, significant);
    double back = 0;
    if (ReadTypedDecimal(text.c_str(), back) && static_cast<float>(back) == value) break;
  }
  return text;
}

bool FinerThanTick(const char* typed, int decimals) {
  const std::string s = Trimmed(typed);
  const size_t point = s.find('.');
  if (point == std::string::npos) return false;
  const size_t kept = point + 1 + static_cast<size_t>(std::max(decimals, 0));
  for (size_t i = kept; i < s.size(); ++i)
    if (s[i] != '0') return true;
  return false;
}

std::string FinerThanTickText(const char* typed, int decimals) {
  const int d = std::max(decimals, 0);
  const std::string tick = d == 0 ? "1" : "0." + std::string(static_cast<size_t>(d - 1), '0') + "1";
  return "“" + Trimmed(typed) + "”不是最小价位" + tick + "的整数倍。  ";
}
