// GBK literals: the fuzz build replaces this file.
#include "formula/language/messages.h"

namespace formula_msg {

// A const pointer at namespace scope has internal linkage by default. The extern declarations in
// the included header make these visible to other files; without that include, their users would
// not link.
const char* const kEmptyFormula = "指标公式不能为空。";
const char* const kOutOfMemory = "内存不足。";
const char* const kSyntax = "语法错误。";
const char* const kBadCharacter = "错误字符。";
const char* const kUndefined = "变量未定义。";
const char* const kUnsupportedFunction = "不支持此函数。";
// The longest kind of text here: 31 double-byte characters make 62 bytes, one below the limit of
// 63. The parameter variant below is equally long.
const char* const kFunctionHiddenByVariable = "由于已定义了同名的变量，此函数不再可用。请更改同名变量的名称。";
const char* const kFunctionHiddenByParam = "由于已定义了同名的参数，此函数不再可用。请更改同名参数的名称。";
const char* const kBadNumber = "语法错误，数值格式不正确。";
const char* const kNumberTooLong = "数值太长。";
const char* const kOperatorMisuse = "运算符使用有误。";
const char* const kUnexpectedEnd = "表达式意外结束。";
const char* const kUnbalancedParens = "括号不匹配。";
const char* const kMissingArguments = "函数缺少参数。";
const char* const kTooManyArguments = "函数参数过多。";
const char* const kInternal = "内部错误。";

// Limits such as this 15 are written into the texts, so changing a limit means changing its
// message too.
const char* const kNameTooLong = "变量名太长，名称最长为 15 个字符。";
const char* const kRefLineRedefined = "参考线重复定义。";
const char* const kNameIsParam = "变量名称与参数名称重复，请使用其它名称。";
const char* const kNameIsVariable = "变量名称与已有变量相同，请使用其它名称。";
const char* const kEmptyExpression = "变量的表达式不能为空。";
const char* const kPrecisRange = "此处需要十进制整数，取值范围 0 - 6 。";
const char* const kPrecisTooLong = "数值太长。此处取值范围为 0 - 6 。";
// Same wording as kLineThickRange, with a syntax error notice in front.
const char* const kLineThickSyntax = "语法错误。此处需要十进制整数，取值范围 0 - 7 。";
const char* const kLineThickRange = "此处需要十进制整数，取值范围 0 - 7 。";
const char* const kLineThickTooLong = "数值太长。此处取值范围为 0 - 7 。";
const char* const kBadColor = "颜色值格式不正确。";
const char* const kUnknownAttribute = "控制符不可识别或不可在此使用。";
const char* const kRefLineNeedsNumber = "设置参考线时必须使用数值。";
// Same wording as kBadNumber but a separate constant, so rewording one leaves the other.
const char* const kRefLineBadNumber = "语法错误，数值格式不正确。";

const char* const kNeedString = "此处应使用字符串。";
const char* const kEmptyText = "文字不能为空。";
const char* const kEmptyPicture = "图片路径不能为空。";
// 256 counts bytes: at two bytes each, that is 128 Chinese characters.
const char* const kTextTooLong = "文字长度不能超过256（128个汉字）。";
const char* const kPictureTooLong = "图片路径长度不能超过 256。";
const char* const kIconRange = "此处需要十进制整数，取值范围 1 - 14 。";
const char* const kIconTooLong = "数值太长。此处取值范围为 1 - 14 。";
const char* const kAlignRange = "此处需要十进制整数，取值范围 0 - 2 。";
const char* const kAlignTooLong = "数值太长。此处取值范围为 0 - 2 。";

const char* const kNoClosingQuote = "语法错误，无与之匹配的 \" 。";
const char* const kReferenceOnly = "语法错误，目前仅支持跨品种数据调用。";
const char* const kNoReferenceCode = "语法错误，请指定需要引用数据的品种代码。";
const char* const kReferenceCodeTooLong = "语法错误，品种代码太长。";
const char* const kNoSuchInstrument = "错误，指定的品种不存在。";
const char* const kNoReferenceField = "语法错误，请指定需要引用的数据类型。";
const char* const kNoSuchField = "语法错误，指定的数据类型不存在。";
// For a data type that exists but cannot be referenced, unlike kNoSuchField above.
const char* const kFieldNotReferable = "语法错误，数据类型不可引用。";

const char* const kCalcOutOfMemory = "内存不足，无法计算指标。  ";
// 100,000,000, so 250,000,000 is 2.5 of this unit.
const char* const kHundredMillionUnit = "亿";
const char* const kTenThousandUnit = "万";

}  // namespace formula_msg
