/*
 * Turns the words after an output's expression, such as COLORRED or LINETHICK2, into fields and
 * flags of the output being built. ParseOutputAttribute picks the attribute by its leading keyword
 * and hands the rest to ParseColor or ParseDecimal, which return how many characters they
 * consumed. A failure goes through Fail, which records the error and yields -1, and that value is
 * passed up. Color names and hex digits match in upper case only, so the text has to be
 * upper-cased first, as CZtIndex::Compile does.
 */
#include <cstring>

#include "formula/language/formula_compiler.h"
#include "formula/language/formula_text.h"
#include "formula/language/messages.h"

namespace {

struct NamedColor {
  const char* name;
  BYTE red, green, blue;
};

constexpr NamedColor kNamedColors[] = {
    {"RED", 255, 0, 0},      {"BLUE", 0, 0, 255},      {"GRAY", 128, 128, 128},  {"LIME", 0, 255, 0},
    {"NAVY", 0, 0, 128},     {"TEAL", 0, 128, 128},    {"CYAN", 0, 255, 255},    {"AQUA", 0, 255, 255},
    {"GREEN", 0, 255, 0},    {"WHITE", 255, 255, 255}, {"OLIVE", 128, 128, 0},   {"BROWN", 132, 0, 0},
    {"YELLOW", 255, 255, 0}, {"SILVER", 192, 192, 192}, {"MAROON", 128, 0, 0},   {"PURPLE", 128, 0, 128},
    {"MAGENTA", 255, 0, 255}, {"FUCHSIA", 255, 0, 255},
};

struct StyleKeyword {
  const char* keyword;
  BYTE style;
};

// Tried in this order: a keyword that begins another comes after it.
constexpr StyleKeyword kStyleKeywords[] = {
    {"KSTICK", kStyleKStick},         {"BARSTICK", kStyleBarStick},   {"TOWERSTICK", kStyleTowerStick},
    {"VOLSTICK", kStyleVolStick},     {"COLORSTICK", kStyleColorStick}, {"CIRCLEDOT", kStyleCircleDot},
    {"CROSSDOT", kStyleCrossDot},     {"POINTDOT", kStylePointDot},   {"STICK", kStyleStick},
    {"POINTFIGURE", kStylePointFigure}, {"SSL_ZETOINTERNAL", kStyleSslInternal},
};

constexpr char kSchemeColor[] = "SYSCOLOR";
constexpr int kSchemeColors = 64;
constexpr int kMaxDecimalDigits = 10;
constexpr int kHexColorDigits = 6;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Returns the number of digits read, or -1 after reporting. The caller supplies the messages, so
// one routine can serve attributes with different limits. A comma, semicolon or blank ends the
// number, and a closing parenthesis does so only with parenEnds. In "PRECIS2X" the X is reported,
// not the whole word.
int FormulaCompiler::ParseDecimal(const char* text, unsigned long long maximum, bool parenEnds,
                                  const char* notDigitFirst, const char* notDigit, const char* tooLong,
                                  const char* tooLarge, unsigned long long& value) {
  if (text >= end_ || !IsAsciiDigit(static_cast<BYTE>(*text))) return Fail(notDigitFirst, text, 1);
  const char* q = text;
  while (q < end_ && *q != ',' && *q != ';' && !IsFormulaBlank(static_cast<BYTE>(*q)) && !(parenEnds && *q == ')')) {
    if (!IsAsciiDigit(static_cast<BYTE>(*q))) return Fail(notDigit, q, 1);
    ++q;
  }
  const int digits = static_cast<int>(q - text);
  // Ten digits reach at most 9,999,999,999, so the sum below cannot overflow. Leading zeros count
  // towards the ten.
  if (digits > kMaxDecimalDigits) return Fail(tooLong, text, digits);
  value = 0;
  for (const char* d = text; d < q; ++d) value = value * 10 + static_cast<unsigned>(*d - '0');
  if (value > maximum) return Fail(tooLarge, text, digits);
  return digits;
}

// Tries a color name, then SYSCOLOR with an entry number if allowScheme is set, then six hex
// digits. On success schemeEntry is -1 for a real color; otherwise color holds the entry number
// itself, not an RGB value.
int FormulaCompiler::ParseColor(const char* text, bool allowScheme, COLORREF& color, int& schemeEntry) {
  const int length = AttributeWordLength(text, end_);
  schemeEntry = -1;
  for (const NamedColor& named : kNamedColors) {
    // Comparing the whole word length keeps a longer word from matching a name it merely begins
    // with.
    if (static_cast<int>(std::strlen(named.name)) == length &&
        std::memcmp(named.name, text, static_cast<size_t>(length)) == 0) {
      color = RGB(named.red, named.green, named.blue);
      return length;
    }
  }
  int keyword = 0;
  if (allowScheme && StartsWith(text, end_, kSchemeColor, keyword)) {
    const int digits = length - keyword;
    const char* d = text + keyword;
    if ((digits == 1 || digits == 2) && IsAsciiDigit(static_cast<BYTE>(d[0])) &&
        (digits == 1 || IsAsciiDigit(static_cast<BYTE>(d[1])))) {
      const int entry = digits == 1 ? d[0] - '0' : (d[0] - '0') * 10 + (d[1] - '0');
      // Entries run from 0 to 63, so SYSCOLOR64 falls through to the error for the whole word.
      if (entry < kSchemeColors) {
        schemeEntry = entry;
        color = static_cast<COLORREF>(entry);
        return length;
      }
    }
    return Fail(formula_msg::kBadColor, text, length);
  }
  if (length != kHexColorDigits) return Fail(formula_msg::kBadColor, text, length > 0 ? length : 1);
  COLORREF value = 0;
  for (int i = 0; i < kHexColorDigits; ++i) {
    const int digit = HexDigit(text[i]);
    if (digit < 0) return Fail(formula_msg::kBadColor, text + i, 1);
    // The first digit pair ends up in the high byte, which is blue in a COLORREF: "0000FF" gives
    // 0x0000FF, pure red.
    value = value << 4 | static_cast<COLORREF>(digit);
  }
  color = value;
  return length;
}

int FormulaCompiler::ParseOutputAttribute(const char* text, CZtIndexVariable& output) {
  int length = 0;
  // Styles are tried before COLOR; otherwise COLORSTICK would be read as COLOR followed by the bad
  // color "STICK".
  for (const StyleKeyword& style : kStyleKeywords) {
    if (!StartsWith(text, end_, style.keyword, length)) continue;
    const char* after = text + length;
    // Not even a blank may follow a style keyword, whereas "PRECIS2 ;" is accepted because
    // ParseDecimal stops at the blank.
    if (after < end_ && *after != ',' && *after != ';') return Fail(formula_msg::kSyntax, after, 1);
    output.drawStyle = style.style;
    return length;
  }
  unsigned long long value = 0;
  if (StartsWith(text, end_, "PRECIS", length)) {
    const int used = ParseDecimal(text + length, kMaxPrecision, false, formula_msg::kSyntax, formula_msg::kPrecisRange,
                                  formula_msg::kPrecisTooLong, formula_msg::kPrecisRange, value);
    if (used < 0) return -1;
    output.precision = static_cast<int>(value);
    return length + used;
  }
  if (StartsWith(text, end_, "COLOR", length)) {
    COLORREF color = 0;
    int entry = -1;
    const int used = ParseColor(text + length, true, color, entry);
    if (used < 0) return -1;
    output.color = color;
    output.flags |= kVarColorGiven;
    if (entry >= 0) {
      output.flags |= kVarSchemeColor;
    } else {
      // The last color wins, so a plain color has to undo the scheme flag left by an earlier
      // COLORSYSCOLOR.
      output.flags &= ~kVarSchemeColor;
    }
    return length + used;
  }
  if (StartsWith(text, end_, "LINETHICK", length)) {
    const int used = ParseDecimal(text + length, kMaxLineThick, false, formula_msg::kLineThickSyntax,
                                  formula_msg::kLineThickRange, formula_msg::kLineThickTooLong,
                                  formula_msg::kLineThickRange, value);
    if (used < 0) return -1;
    output.lineThick = static_cast<int>(value);
    return length + used;
  }
  const int word = AttributeWordLength(text, end_);
  return Fail(formula_msg::kUnknownAttribute, text, word > 0 ? word : 1);
}
