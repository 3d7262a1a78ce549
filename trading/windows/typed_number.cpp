/*
 * Parses in stages, with blanks and sign first, then digits, then range, so `value` is untouched
 * on failure.
 */
#include "trading/windows/typed_number.h"

#include <cctype>
#include <string>

TypedNumber ReadTypedNumber(const char* text, int low, int high, int& value) {
  std::string s = text ? text : "";
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return TypedNumber::kNotANumber;
  s = s.substr(first, s.find_last_not_of(' ') - first + 1);
  const bool negative = s[0] == '-';
  if (s[0] == '-' || s[0] == '+') s.erase(0, 1);
  // Commas may stand only between digits: "1,000" reads as 1000, while ",5" and "5," are refused.
  if (s.empty() || !std::isdigit(static_cast<unsigned char>(s.front())) ||
      !std::isdigit(static_cast<unsigned char>(s.back())))
    return TypedNumber::kNotANumber;
  // Past this many digits the number only grows; it stays far outside an int.
  constexpr long long kSaturated = 1LL << 40;
  long long number = 0;
  for (char c : s) {
    if (c == ',') continue;
    if (!std::isdigit(static_cast<unsigned char>(c))) return TypedNumber::kNotANumber;
    // The last step starts below 2^40, so the result stays under 1.1e13 and cannot overflow.
    if (number < kSaturated) number = number * 10 + (c - '0');
  }
  if (negative) number = -number;
  if (number < low || number > high) return TypedNumber::kOutOfRange;
  value = static_cast<int>(number);
  return TypedNumber::kInRange;
}
