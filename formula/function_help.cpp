// The help texts of the function table and the keyword rows (GBK literals:
// the fuzz build replaces this file).
#include "formula/function_table.h"

#include <cstring>

namespace {

// One help text with the name of the function it belongs to. Rows are found by index, not by name;
// the name is there so that FunctionHelpText can check that this table and FunctionTable agree at
// that index. A new function therefore needs its row at the same index in both tables, under the
// same spelling.
struct HelpRow {
  // Compared byte for byte, so upper and lower case differ.
  const char* name;
  // A one-line summary, which may go on after line breaks with usage, parameters and notes, as for
  // MAX, SAR and ZIG.
  const char* text;
};

// In FunctionTable's order.
const HelpRow kFunctionHelp[kFunctionCount] = {
    {"ABS", "求绝对值。"},
    {"ACOS", "求反余弦值。"},
    {"AMOUNT", "求持仓量（期货）或成交金额（股票）。"},
    {"ASIN", "求反正弦值。"},
    {"ATAN", "求反正切值。"},
    {"AVEDEV", "求平均绝对偏差。"},
    {"BACKSET", "逆向赋值。注意：此函数为未来函数。"},
    {"BARPOS", "求当前周期的位置。"},
    {"BARSCOUNT", "求到当前周期为止有效的周期数。"},
    {"BARSLAST", "求上一次条件成立到当前的周期数。"},
    {"BARSSINCE", "求第一次条件成立到当前的周期数，如返回0表示条件从未成立。"},
    {"BARSTATUS", "求当前周期的位置状态。"},
    {"BETWEEN", "求是否介于两个数之间。"},
    {"C", "求收盘价。"},
    {"CEILING", "向上取整函数。"},
    {"CLOSE", "求收盘价。"},
    {"COLORRGB", "计算颜色值。"},
    {"COS", "求余弦值。"},
    {"COUNT", "求满足条件的周期数。"},
    {"CROSS", "判断是否交叉。"},
    {"CURRENTDATE", "求当前（计算时）的年月日。"},
    {"CURRENTTIME", "求当前（计算时）的时分秒。"},
    {"DATE", "求当前周期的年月日。"},
    {"DAY", "求当前周期的日期。"},
    {"DEVSQ", "求数据偏差平方和。"},
    {"DMA", "求动态移动平均。"},
    {"EMA", "求指数平滑移动平均。"},
    {"EXP", "求指数。"},
    {"FILTER", "信号过滤。"},
    {"FLOOR", "向下取整函数。"},
    {"FRACPART", "取小数部分。"},
    {"H", "求最高价。"},
    {"HHV", "求最高值。"},
    {"HIGH", "求最高价。"},
    {"HOUR", "求当前周期的小时数。"},
    {"IF", "条件函数。"},
    {"INTPART", "取整函数。"},
    {"ISDOWN", "当前周期是否收阴。"},
    {"ISEQUAL", "当前周期是否平盘。"},
    {"ISLASTBAR", "当前周期是否最后一个周期。"},
    {"ISLASTPERIOD", "当前周期是否最后一个周期，同ISLASTBAR。"},
    {"ISUP", "当前周期是否收阳。"},
    {"L", "求最低价。"},
    {"LLV", "求最低值。"},
    {"LN", "求自然对数。"},
    {"LOG", "求以10为底的对数。"},
    {"LONGCROSS", "维持交叉函数。"},
    {"LOW", "求最低价。"},
    {"MA", "求简单移动平均。"},
    {"MAX", "求最大值。\n用法：MAX(A,B...)\n参数：均为变量或常数。\n说明：返回所有参数中的最大值。参数可以有2至16个。"},
    {"MIN", "求最小值。"},
    {"MINUTE", "求当前周期的分钟数。"},
    {"MOD", "求模（求余）。"},
    {"MONTH", "求当前周期的月份。"},
    {"NOT", "求逻辑非（逻辑取反）。"},
    {"O", "求开盘价。"},
    {"OPEN", "求开盘价。"},
    {"POW", "求幂。"},
    {"RANGE", "范围判断。"},
    {"REF", "向前引用。"},
    {"REVERSE", "求相反数。"},
    {"SAR", "抛物转向。\n用法：SAR(N,S,M)\n参数：N、S、M为常数。\n说明：N为计算周期，S为步长，M为极值。例如SAR(10,2,20)表示10日抛物转向，步长为2%，极限值为20%。"},
    {"SAR_ZETO", "抛物转向（Zeto传统算法）。"},
    {"SETTLE", "求结算价。"},
    {"SGN", "正负判断。"},
    {"SIN", "求正弦值。"},
    {"SMA", "求移动平均。"},
    {"SQRT", "求平方根（开平方）。"},
    {"STD", "求估算标准差。"},
    {"STDP", "求总体标准差。"},
    {"SUM", "求和。"},
    {"T0TOTIME", "秒数转换为时间。"},
    {"TAN", "求正切值。"},
    {"TIME", "求当前周期的时分秒。"},
    {"TIME0", "求当前周期自该日0点以来的秒数。"},
    {"TIMETOT0", "时间转换为秒数。"},
    {"V", "求成交量。"},
    {"VAR", "求估算样本方差。"},
    {"VARP", "求总体样本方差。"},
    {"VOL", "求成交量。"},
    {"WEEKDAY", "求当前周期的星期数。"},
    {"YEAR", "求当前周期的年份。"},
    {"ZIG", "之字转向。注意：此函数为未来函数。\n用法：ZIG(K,N)\n参数：K、N为常数。\n说明：当价格变化量超过N%时转向。K取值：0-开盘价；1-最高价；2-最低价；3-收盘价；4-低点采用最低价，高点采用最高价。"},
};

}  // namespace

// Takes a row index of FunctionTable and returns a string literal, which stays valid for the whole
// run and must not be freed. A row that fails the checks gives an empty string rather than null.
const char* FunctionHelpText(int row) {
  // The range tests come first, as the name test reads both tables at this row. The name test
  // catches tables that have drifted apart: if ABS and ACOS changed places in only one of them,
  // rows 0 and 1 would give no help, rather than each showing the other's text, and the remaining
  // rows would be unaffected.
  if (row < 0 || row >= kFunctionCount || std::strcmp(kFunctionHelp[row].name, FunctionTable[row].name) != 0) {
    return "";
  }
  return kFunctionHelp[row].text;
}

// Help for drawing statements, their attributes and the operators. Each row carries its own text,
// so no second table has to match it by index. In the first ten rows both counts equal argCount of
// the same keyword in kShapes of drawing_compiler.cpp and must change with it: DRAWTEXT has 3 in
// both places. The other rows have 0. ALIGN, VALIGN, LINETHICK and COLOR are prefixes, with the
// value following directly, as in ALIGN2. The rows for brackets, braces and quotes name a pair of
// characters, so an exact match on one character alone does not find them.
const FUNCDEF gKeywordHelp[kKeywordHelpCount] = {
    {"DRAWTEXT", 0, 3, 3, nullptr, kCategoryDrawing, "输出文字。"},
    {"DRAWICON", 0, 3, 3, nullptr, kCategoryDrawing, "输出图标。"},
    {"DRAWBMP", 0, 3, 3, nullptr, kCategoryDrawing, "输出图片。"},
    {"DRAWBKBMP", 0, 2, 2, nullptr, kCategoryDrawing, "设置背景图片。"},
    {"DRAWGBK", 0, 4, 4, nullptr, kCategoryDrawing, "设置渐变背景色。"},
    {"DRAWNUMBER", 0, 4, 4, nullptr, kCategoryDrawing, "输出数值。"},
    {"FILLRGN", 0, 3, 3, nullptr, kCategoryDrawing, "区间填充。"},
    {"PARTLINE", 0, 2, 2, nullptr, kCategoryDrawing, "分段画线。"},
    {"STICKLINE", 0, 5, 5, nullptr, kCategoryDrawing, "绘制柱线。"},
    {"DRAWKLINE", 0, 4, 4, nullptr, kCategoryDrawing, "绘制K线。"},
    {"ALIGN", 0, 0, 0, nullptr, kCategoryDrawing,
     "水平对齐方式。\n用法：ALIGNX\n参数：X为常数。\n说明：用逗号隔开放置在DRAWTEXT、DRAWICON、DRAWBMP语句之后，"
     "指定水平对齐方式。X为0表示左对齐，X为1表示中对齐，X为2表示右对齐。"},
    {"VALIGN", 0, 0, 0, nullptr, kCategoryDrawing, "垂直对齐方式。"},
    {"LINETHICK", 0, 0, 0, nullptr, kCategoryDrawing, "输出线宽。"},
    {"CIRCLEDOT", 0, 0, 0, nullptr, kCategoryDrawing, "小圆圈线。"},
    {"COLORSTICK", 0, 0, 0, nullptr, kCategoryDrawing, "阴阳颜色柱线。"},
    {"CROSSDOT", 0, 0, 0, nullptr, kCategoryDrawing, "斜叉线。"},
    {"POINTDOT", 0, 0, 0, nullptr, kCategoryDrawing, "点线。"},
    {"STICK", 0, 0, 0, nullptr, kCategoryDrawing, "柱线。"},
    {"VOLSTICK", 0, 0, 0, nullptr, kCategoryDrawing, "成交量柱线。"},
    {"REFLINE", 0, 0, 0, nullptr, kCategoryDrawing, "设定指标参考线。"},
    {"PRECIS", 0, 0, 0, nullptr, kCategoryDrawing, "指定数值的输出精度（小数位数）。"},
    {"COLOR", 0, 0, 0, nullptr, kCategoryDrawing,
     "指定指标线的颜色。\n用法：COLORBBGGRR 或 COLORSYSCOLORX\n参数：BBGGRR、X为常数。\n说明：用逗号隔开放置在指标线语句之后，"
     "指定其颜色。BB、GG、RR分别表示蓝、绿和红的分量，取值范围均为16进制的00至FF。X代表系统颜色号，取值范围为0至63。"},
    {"()", 0, 0, 0, nullptr, kCategoryOperator, "括号。"},
    {"+", 0, 0, 0, nullptr, kCategoryOperator, "加（正）。"},
    {"-", 0, 0, 0, nullptr, kCategoryOperator, "减（负）。"},
    {"*", 0, 0, 0, nullptr, kCategoryOperator, "乘。"},
    {"/", 0, 0, 0, nullptr, kCategoryOperator, "除。"},
    {"<", 0, 0, 0, nullptr, kCategoryOperator, "小于。"},
    {">", 0, 0, 0, nullptr, kCategoryOperator, "大于。"},
    {"<=", 0, 0, 0, nullptr, kCategoryOperator, "小于等于。"},
    {">=", 0, 0, 0, nullptr, kCategoryOperator, "大于等于。"},
    {"=", 0, 0, 0, nullptr, kCategoryOperator, "相等。"},
    {"<>", 0, 0, 0, nullptr, kCategoryOperator, "不等。"},
    {"AND", 0, 0, 0, nullptr, kCategoryOperator, "逻辑与。"},
    {"OR", 0, 0, 0, nullptr, kCategoryOperator, "逻辑或。"},
    {"{}", 0, 0, 0, nullptr, kCategoryOperator, "添加注释。"},
    {"\"\"", 0, 0, 0, nullptr, kCategoryOperator,
     "跨品种引用数据。\n说明：引用其它品种的数据。\n示例：\"010008$CLOSE\"引用沪铜8月的收盘价；\"EURUSD$HIGH\"引用欧元美元的最高价；"
     "\"SH000001$LOW\"引用上证指数的最低价；\"SZ399001$VOL\"引用深证成指的成交量。"},
};
