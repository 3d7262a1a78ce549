/*
 * Parses one drawing statement of a formula into a CZtIndexDraw. DrawingKind maps the keyword to a
 * kind; ParseDrawing looks up the shape of that kind, which tells it what to expect at each
 * argument position, and then reads the attributes after the closing bracket. The drawing is built
 * apart and handed to index_ only at the end, so an error leaves no half-built statement there.
 * Success returns the number of characters consumed, counted from the keyword.
 */
#include <cstring>

#include "formula/language/formula_compiler.h"
#include "formula/language/formula_text.h"
#include "formula/language/messages.h"

namespace {

// What stands in each argument position of a drawing statement.
enum class Arg : BYTE { kCondition, kExpression, kText, kPicture, kIcon };

// A row may hold at most one condition, four expressions (kDrawArgSlots) and one text, picture or
// icon, as ParseDrawing has room for no more.
struct DrawingShape {
  const char* keyword;
  int kind;
  int argCount;
  Arg args[5];
};

constexpr DrawingShape kShapes[] = {
    {"DRAWTEXT", kDrawText, 3, {Arg::kCondition, Arg::kExpression, Arg::kText}},
    {"DRAWICON", kDrawIcon, 3, {Arg::kCondition, Arg::kExpression, Arg::kIcon}},
    {"DRAWBMP", kDrawBmp, 3, {Arg::kCondition, Arg::kExpression, Arg::kPicture}},
    {"DRAWBKBMP", kDrawBkBmp, 2, {Arg::kCondition, Arg::kPicture}},
    {"DRAWGBK", kDrawGbk, 4, {Arg::kCondition, Arg::kExpression, Arg::kExpression, Arg::kExpression}},
    {"STICKLINE", kStickLine, 5,
     {Arg::kCondition, Arg::kExpression, Arg::kExpression, Arg::kExpression, Arg::kExpression}},
    {"DRAWKLINE", kDrawKLine, 4, {Arg::kExpression, Arg::kExpression, Arg::kExpression, Arg::kExpression}},
    {"DRAWNUMBER", kDrawNumber, 4, {Arg::kCondition, Arg::kExpression, Arg::kExpression, Arg::kExpression}},
    {"FILLRGN", kFillRgn, 3, {Arg::kCondition, Arg::kExpression, Arg::kExpression}},
    {"PARTLINE", kPartLine, 2, {Arg::kCondition, Arg::kExpression}},
};

const DrawingShape* ShapeOf(int kind) {
  for (const DrawingShape& shape : kShapes) {
    if (shape.kind == kind) return &shape;
  }
  return nullptr;
}

// strchr also finds the terminating zero of its list, so a zero byte ends an argument too.
bool EndsArgument(const char* p, const char* end) { return p >= end || std::strchr(",;)", *p) != nullptr; }

struct PointStyleKeyword {
  const char* keyword;
  BYTE style;
};
constexpr PointStyleKeyword kPointStyles[] = {
    {"CIRCLEDOT", kStyleCircleDot}, {"CROSSDOT", kStyleCrossDot}, {"POINTDOT", kStylePointDot}};

// For ALIGN, 0 is left, 1 centre and 2 right.
constexpr unsigned kMaxAlignment = 2;

}  // namespace

int FormulaCompiler::DrawingKind(const char* text, int length) {
  for (const DrawingShape& shape : kShapes) {
    // The length test comes first: it rejects longer words that merely begin with a keyword, and
    // keeps memcmp inside the keyword.
    if (static_cast<int>(std::strlen(shape.keyword)) == length &&
        std::memcmp(shape.keyword, text, static_cast<size_t>(length)) == 0) {
      return shape.kind;
    }
  }
  return 0;
}

int FormulaCompiler::ParseDrawing(const char* text, int keywordLength, int kind) {
  const DrawingShape* shape = ShapeOf(kind);
  if (!shape) return Fail(formula_msg::kInternal, text, keywordLength);
  auto drawing = std::make_unique<CZtIndexDraw>();
  drawing->kind = kind;
  // One flag for all the arguments: it is passed to each ParseExpression call and read once at the
  // end.
  bool wholeSeries = false;

  const char* p = SkipBlanksAndComments(text + keywordLength, end_);
  if (p >= end_ || *p != '(') return Fail(formula_msg::kSyntax, p, 1);
  p = SkipBlanksAndComments(p + 1, end_);
  if (EndsArgument(p, end_)) return Fail(formula_msg::kSyntax, p, 1);
  int slot = 0;
  for (int i = 0; i < shape->argCount; ++i) {
    const Arg arg = shape->args[i];
    if (arg == Arg::kCondition || arg == Arg::kExpression) {
      auto expression = std::make_unique<CZtIndexExpression>();
      const int used = ParseExpression(p, expression.get(), wholeSeries);
      if (used < 0) return -1;
      if (used == 0) return Fail(formula_msg::kSyntax, p, 1);
      p += used;
      if (arg == Arg::kCondition) {
        drawing->condition = std::move(expression);
      } else {
        // slot counts only the expressions that are not the condition: the second argument of
        // STICKLINE goes to args[0], while DRAWKLINE, having no condition, puts its first there.
        drawing->args[slot++] = std::move(expression);
      }
    } else if (arg == Arg::kIcon) {
      unsigned long long number = 0;
      const int used = ParseDecimal(p, ~0ull, true, formula_msg::kIconRange, formula_msg::kIconRange,
                                    formula_msg::kIconTooLong, formula_msg::kIconRange, number);
      if (used < 0) return -1;
      // Larger numbers are capped, not cut to their low 32 bits: 4294967296 becomes 4294967295,
      // not 0.
      const DWORD icon = number > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(number);
      std::memcpy(drawing->text, &icon, sizeof icon);
      p += used;
    } else {
      if (*p != '\'') return Fail(formula_msg::kNeedString, p, 1);
      const auto* close = static_cast<const char*>(std::memchr(p + 1, '\'', static_cast<size_t>(end_ - p - 1)));
      if (!close) return Fail(formula_msg::kUnexpectedEnd, p, static_cast<int>(end_ - p));
      const int length = static_cast<int>(close - p - 1);
      const bool isText = arg == Arg::kText;
      if (length == 0) return Fail(isText ? formula_msg::kEmptyText : formula_msg::kEmptyPicture, p, 2);
      // At most 259 bytes fit, as the zero-filled buffer must keep one zero to end the string; the
      // memcpy below adds none.
      if (length >= kDrawTextSize) {
        return Fail(isText ? formula_msg::kTextTooLong : formula_msg::kPictureTooLong, p + 1, length);
      }
      std::memcpy(drawing->text, p + 1, static_cast<size_t>(length));
      p = close + 1;
    }
    if (i + 1 == shape->argCount) break;
    // Tested before the comma, so that a statement closed too early reports missing arguments
    // rather than a syntax error.
    if (p < end_ && *p == ')') return Fail(formula_msg::kMissingArguments, p, 1);
    if (p >= end_ || *p != ',') return Fail(formula_msg::kSyntax, p, 1);
    p = SkipBlanksAndComments(p + 1, end_);
    if (EndsArgument(p, end_)) return Fail(formula_msg::kSyntax, p, 1);
  }
  p = SkipBlanksAndComments(p, end_);
  // A comma here means one argument too many.
  if (p >= end_ || *p != ')') return Fail(formula_msg::kSyntax, p, 1);
  ++p;

  for (;;) {
    const int next = NextAttribute(p);
    if (next < 0) return -1;
    if (next == 0) break;
    int length = 0;
    unsigned long long value = 0;
    // Stays -1 unless a branch below recognises the attribute.
    int used = -1;
    if (StartsWith(p, end_, "ALIGN", length) || StartsWith(p, end_, "VALIGN", length)) {
      const bool vertical = *p == 'V';
      used = ParseDecimal(p + length, kMaxAlignment, false, formula_msg::kSyntax, formula_msg::kAlignRange,
                          formula_msg::kAlignTooLong, formula_msg::kAlignRange, value);
      if (used < 0) return -1;
      // Each keyword replaces its own half: from the default 0x00010001, VALIGN2 gives 0x00020001,
      // and a following ALIGN0 gives 0x00020000.
      drawing->alignment = vertical ? (drawing->alignment & 0xFFFF) | static_cast<DWORD>(value) << 16
                                    : (drawing->alignment & 0xFFFF0000u) | static_cast<DWORD>(value);
    } else if (StartsWith(p, end_, "COLOR", length)) {
      int entry = -1;
      used = ParseColor(p + length, false, drawing->color, entry);
      if (used < 0) return -1;
    } else if (kind == kPartLine && StartsWith(p, end_, "LINETHICK", length)) {
      used = ParseDecimal(p + length, kMaxLineThick, false, formula_msg::kLineThickSyntax,
                          formula_msg::kLineThickRange, formula_msg::kLineThickTooLong, formula_msg::kLineThickRange,
                          value);
      if (used < 0) return -1;
      drawing->lineThick = static_cast<int>(value);
    } else if (kind == kPartLine) {
      for (const PointStyleKeyword& point : kPointStyles) {
        if (!StartsWith(p, end_, point.keyword, length)) continue;
        const char* after = p + length;
        // The name must end here, or CIRCLEDOTX would pass as CIRCLEDOT.
        if (after < end_ && *after != ',' && *after != ';') return Fail(formula_msg::kSyntax, after, 1);
        drawing->pointStyle = point.style;
        // No number follows the name; 0 marks it as recognised.
        used = 0;
        break;
      }
    }
    if (used < 0) {
      // LINETHICK and the point styles end up here for kinds other than PARTLINE.
      const int word = AttributeWordLength(p, end_);
      return Fail(formula_msg::kUnknownAttribute, p, word > 0 ? word : 1);
    }
    p += length + used;
  }
  if (wholeSeries) drawing->flags |= kNeedsWholeSeries;
  index_.AppendDraw(std::move(drawing));
  return static_cast<int>(p - text);
}
