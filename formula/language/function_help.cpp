// The help texts of the function table and the keyword rows (GBK literals:
// the fuzz build replaces this file).
#include "formula/language/function_table.h"

#include <cstring>

namespace {

// One help entry, paired with a function by its position in the array. Both members point at
// string literals, so an entry owns nothing and can be shared for the life of the program. The
// name is there as a check on the pairing rather than for display: FunctionHelpText gives out the
// text only when the name agrees with the function table's row of the same number.
struct HelpRow {
  // Must be spelled byte for byte as in FunctionTable, in upper case. The check uses strcmp, which
  // does not fold case, although the table's own name lookup does. An entry written "Abs" would
  // therefore lose its help while ABS could still be found and called.
  const char* name;
  // Several lines joined by "\n", with none after the last: a summary, the usage, the parameters,
  // mostly a description, and for some functions an example. The bytes are GBK only if the
  // compiler's execution character set is GBK. Some texts hold a bare percent sign, as those of
  // SAR and ZIG do, so a text must be passed on as data and not as a printf format. When a
  // function's argument counts or results change in the table, the text here has to be changed by
  // hand, since nothing compares the two.
  const char* text;
};

// In FunctionTable's order.
const HelpRow kFunctionHelp[kFunctionCount] = {
    {"ABS", "求绝对值。\n用法：ABS(X)\n参数：X为变量或常数。\n说明：返回X的绝对值。\n示例：ABS(C-O)为当前周期实体的长度。"},
    {"ACOS", "求反余弦值。\n用法：ACOS(X)\n参数：X为变量或常数，取值范围-1至1。\n说明：返回X的反余弦值，单位为弧度。"},
    {"AMOUNT", "求持仓量（期货）或成交金额（股票）。\n用法：AMOUNT\n参数：无。\n说明：期货品种返回当前周期的持仓量，股票返回成交金额。"},
    {"ASIN", "求反正弦值。\n用法：ASIN(X)\n参数：X为变量或常数，取值范围-1至1。\n说明：返回X的反正弦值，单位为弧度。"},
    {"ATAN", "求反正切值。\n用法：ATAN(X)\n参数：X为变量或常数。\n说明：返回X的反正切值，单位为弧度。"},
    {"AVEDEV", "求平均绝对偏差。\n用法：AVEDEV(X,N)\n参数：X为变量，N为常数（建议小于8192，否则将计算缓慢）。\n说明：返回X在N个周期内的平均绝对偏差。"},
    {"BACKSET", "逆向赋值。注意：此函数为未来函数。\n用法：BACKSET(X,N)\n参数：X为条件，N为常数。\n说明：若X成立，则将当前周期及之前共N个周期的值设为1，其余为0。\n示例：BACKSET(C>O,2)"},
    {"BARPOS", "求当前周期的位置。\n用法：BARPOS\n参数：无。\n说明：返回当前周期是从第一个周期起的第几个周期，第一个周期为1。"},
    {"BARSCOUNT", "求到当前周期为止有效的周期数。\n用法：BARSCOUNT 或 BARSCOUNT(X)\n参数：X可省略，不参与计算。\n说明：返回参与计算的周期总数，每个周期上的值都相同。"},
    {"BARSLAST", "求上一次条件成立到当前的周期数。\n用法：BARSLAST(X)\n参数：X为条件。\n说明：返回此前最近一次X成立的周期到当前的周期数，不检查当前周期。\n示例：BARSLAST(C>O)"},
    {"BARSSINCE", "求第一次条件成立到当前的周期数，如返回0表示条件从未成立。\n用法：BARSSINCE(X)\n参数：X为条件。\n说明：返回此前第一次X成立的周期到当前的周期数，不检查当前周期。\n示例：BARSSINCE(C>MA(C,5))"},
    {"BARSTATUS", "求当前周期的位置状态。\n用法：BARSTATUS\n参数：无。\n说明：第一个周期返回1，最后一个周期返回2，其余返回0。"},
    {"BETWEEN", "求是否介于两个数之间。\n用法：BETWEEN(A,B,C)\n参数：A、B、C为变量或常数。\n说明：A介于B与C之间（含边界，B、C大小不限）返回1，否则返回0。\n示例：BETWEEN(C,L,H)"},
    {"C", "求收盘价。\n用法：C\n参数：无。\n说明：返回当前周期的收盘价，同CLOSE。\n示例：MA(C,5)为收盘价的5周期平均。"},
    {"CEILING", "向上取整函数。\n用法：CEILING(X)\n参数：X为变量或常数。\n说明：返回不小于X的最小整数。\n示例：CEILING(2.1)返回3，CEILING(-2.9)返回-2。"},
    {"CLOSE", "求收盘价。\n用法：CLOSE\n参数：无。\n说明：返回当前周期的收盘价，同C。\n示例：CLOSE>REF(CLOSE,1)表示收盘价上涨。"},
    {"COLORRGB", "计算颜色值。\n用法：COLORRGB(R,G,B)\n参数：R、G、B为红、绿、蓝分量，取值0至255。\n说明：返回由三个分量合成的颜色值。\n示例：COLORRGB(255,0,0)为红色。"},
    {"COS", "求余弦值。\n用法：COS(X)\n参数：X为变量或常数，单位为弧度。\n说明：返回X的余弦值。"},
    {"COUNT", "求满足条件的周期数。\n用法：COUNT(X,N)\n参数：X为条件，N为常数（建议小于1024）。\n说明：返回N个周期内X成立的周期数，N为0时从第一个周期起统计。\n示例：COUNT(C>O,10)"},
    {"CROSS", "判断是否交叉。\n用法：CROSS(A,B)\n参数：A、B为变量或常数。\n说明：上一周期A小于B而当前周期A不小于B时返回1，否则返回0。\n示例：CROSS(MA(C,5),MA(C,10))"},
    {"CURRENTDATE", "求当前（计算时）的年月日。\n用法：CURRENTDATE\n参数：无。\n说明：返回计算时本机的日期，格式同DATE。\n示例：2006年1月2日返回1060102。"},
    {"CURRENTTIME", "求当前（计算时）的时分秒。\n用法：CURRENTTIME\n参数：无。\n说明：返回计算时本机的时间，格式为时时分分秒秒。\n示例：13时1分5秒返回130105。"},
    {"DATE", "求当前周期的年月日。\n用法：DATE\n参数：无。\n说明：返回当前周期的日期，取值为年×10000+月×100+日-19000000。\n示例：2006年1月2日返回1060102。"},
    {"DAY", "求当前周期的日期。\n用法：DAY\n参数：无。\n说明：返回当前周期的日，取值1至31。"},
    {"DEVSQ", "求数据偏差平方和。\n用法：DEVSQ(X,N)\n参数：X为变量，N为常数（建议小于8192，否则将计算缓慢）。\n说明：返回X在N个周期内与其均值之差的平方和。"},
    {"DMA", "求动态移动平均。\n用法：DMA(X,A)\n参数：X为变量，A为平滑因子（0<A≤1）。\n说明：Y=A×X+(1-A)×Y'，Y'为上一周期的值；A不在范围内时沿用Y'。\n示例：DMA(C,VOL/100)"},
    {"EMA", "求指数平滑移动平均。\n用法：EMA(X,N)\n参数：X为变量，N为周期数。\n说明：Y=(2×X+(N-1)×Y')/(N+1)，Y'为上一周期的值。\n示例：EMA(C,12)为收盘价的12周期指数平均。"},
    {"EXP", "求指数。\n用法：EXP(X)\n参数：X为变量或常数。\n说明：返回e的X次幂。"},
    {"FILTER", "信号过滤。\n用法：FILTER(X,N)\n参数：X为条件，N为常数。\n说明：X成立的周期返回1，其后N个周期内的信号被滤除。\n示例：FILTER(CROSS(C,MA(C,5)),5)"},
    {"FLOOR", "向下取整函数。\n用法：FLOOR(X)\n参数：X为变量或常数。\n说明：返回不大于X的最大整数。\n示例：FLOOR(2.9)返回2，FLOOR(-2.1)返回-3。"},
    {"FRACPART", "取小数部分。\n用法：FRACPART(X)\n参数：X为变量或常数。\n说明：返回X的小数部分，符号与X相同。\n示例：FRACPART(2.8)返回0.8，FRACPART(-2.8)返回-0.8。"},
    {"H", "求最高价。\n用法：H\n参数：无。\n说明：返回当前周期的最高价，同HIGH。"},
    {"HHV", "求最高值。\n用法：HHV(X,N)\n参数：X为变量，N为常数（建议小于1024）。\n说明：返回N个周期内X的最高值，N为0时从第一个周期起计算。\n示例：HHV(H,20)为20周期内的最高价。"},
    {"HIGH", "求最高价。\n用法：HIGH\n参数：无。\n说明：返回当前周期的最高价，同H。"},
    {"HOUR", "求当前周期的小时数。\n用法：HOUR\n参数：无。\n说明：返回当前周期的小时数，取值0至23。"},
    {"IF", "条件函数。\n用法：IF(X,A,B)\n参数：X为条件，A、B为变量或常数。\n说明：X成立返回A，否则返回B。\n示例：IF(C>O,1,-1)在阳线返回1，否则返回-1。"},
    {"INTPART", "取整函数。\n用法：INTPART(X)\n参数：X为变量或常数。\n说明：返回X向零取整后的整数部分。\n示例：INTPART(2.8)返回2，INTPART(-2.8)返回-2。"},
    {"ISDOWN", "当前周期是否收阴。\n用法：ISDOWN\n参数：无。\n说明：当前周期收盘价低于开盘价返回1，否则返回0。"},
    {"ISEQUAL", "当前周期是否平盘。\n用法：ISEQUAL\n参数：无。\n说明：当前周期收盘价等于开盘价返回1，否则返回0。"},
    {"ISLASTBAR", "当前周期是否最后一个周期。\n用法：ISLASTBAR\n参数：无。\n说明：当前周期是最后一个周期返回1，否则返回0。"},
    {"ISLASTPERIOD", "当前周期是否最后一个周期，同ISLASTBAR。\n用法：ISLASTPERIOD\n参数：无。\n说明：当前周期是最后一个周期返回1，否则返回0。"},
    {"ISUP", "当前周期是否收阳。\n用法：ISUP\n参数：无。\n说明：当前周期收盘价高于开盘价返回1，否则返回0。"},
    {"L", "求最低价。\n用法：L\n参数：无。\n说明：返回当前周期的最低价，同LOW。"},
    {"LLV", "求最低值。\n用法：LLV(X,N)\n参数：X为变量，N为常数（建议小于1024）。\n说明：返回N个周期内X的最低值，N为0时从第一个周期起计算。\n示例：LLV(L,20)为20周期内的最低价。"},
    {"LN", "求自然对数。\n用法：LN(X)\n参数：X为大于0的变量或常数。\n说明：返回X的自然对数。"},
    {"LOG", "求以10为底的对数。\n用法：LOG(X)\n参数：X为大于0的变量或常数。\n说明：返回X以10为底的对数。"},
    {"LONGCROSS", "维持交叉函数。\n用法：LONGCROSS(A,B,N)\n参数：A、B为变量，N为常数。\n说明：此前N个周期A均小于B，而当前周期A不小于B时返回1，否则返回0。\n示例：LONGCROSS(MA(C,5),MA(C,10),5)"},
    {"LOW", "求最低价。\n用法：LOW\n参数：无。\n说明：返回当前周期的最低价，同L。"},
    {"MA", "求简单移动平均。\n用法：MA(X,N)\n参数：X为变量，N为常数（建议小于1024）。\n说明：返回X在N个周期内的简单算术平均，N为0时从第一个周期起计算。\n示例：MA(C,5)"},
    {"MAX", "求最大值。\n用法：MAX(A,B...)\n参数：均为变量或常数。\n说明：返回所有参数中的最大值。参数可以有2至16个。"},
    {"MIN", "求最小值。\n用法：MIN(A,B...)\n参数：均为变量或常数。\n说明：返回所有参数中的最小值。参数可以有2至16个。"},
    {"MINUTE", "求当前周期的分钟数。\n用法：MINUTE\n参数：无。\n说明：返回当前周期的分钟数，取值0至59。"},
    {"MOD", "求模（求余）。\n用法：MOD(A,B)\n参数：A、B为变量或常数。\n说明：返回A除以B的余数，符号与A相同；B为0时返回0。\n示例：MOD(7,3)返回1。"},
    {"MONTH", "求当前周期的月份。\n用法：MONTH\n参数：无。\n说明：返回当前周期的月份，取值1至12。"},
    {"NOT", "求逻辑非（逻辑取反）。\n用法：NOT(X)\n参数：X为条件。\n说明：X为0时返回1，否则返回0。\n示例：NOT(C>O)在非阳线的周期返回1。"},
    {"O", "求开盘价。\n用法：O\n参数：无。\n说明：返回当前周期的开盘价，同OPEN。"},
    {"OPEN", "求开盘价。\n用法：OPEN\n参数：无。\n说明：返回当前周期的开盘价，同O。"},
    {"POW", "求幂。\n用法：POW(A,B)\n参数：A、B为变量或常数。\n说明：返回A的B次幂；A为0且B小于0时返回0。\n示例：POW(C,2)为收盘价的平方。"},
    {"RANGE", "范围判断。\n用法：RANGE(A,B,C)\n参数：A、B、C为变量或常数。\n说明：B≤A≤C时返回1，否则返回0。\n示例：RANGE(C,MA(C,10),MA(C,5))"},
    {"REF", "向前引用。\n用法：REF(X,N)\n参数：X为变量，N为周期数。\n说明：返回N个周期前X的值；不足N个周期时返回第一个周期的值。\n示例：REF(C,1)为上一周期的收盘价。"},
    {"REVERSE", "求相反数。\n用法：REVERSE(X)\n参数：X为变量或常数。\n说明：返回0-X。\n示例：REVERSE(C-O)"},
    {"SAR", "抛物转向。\n用法：SAR(N,S,M)\n参数：N、S、M为常数。\n说明：N为计算周期，S为步长，M为极值。例如SAR(10,2,20)表示10日抛物转向，步长为2%，极限值为20%。"},
    {"SAR_ZETO", "抛物转向（Zeto传统算法）。\n用法：SAR_ZETO(N,S,M)\n参数：N、S、M为常数。\n说明：N为计算周期，S为步长，M为极值，单位均为%，以收盘价判断转向。\n示例：SAR_ZETO(10,2,20)"},
    {"SETTLE", "求结算价。\n用法：SETTLE\n参数：无。\n说明：返回当前周期的结算价。"},
    {"SGN", "正负判断。\n用法：SGN(X)\n参数：X为变量或常数。\n说明：X大于0返回1，小于0返回-1，等于0返回0。"},
    {"SIN", "求正弦值。\n用法：SIN(X)\n参数：X为变量或常数，单位为弧度。\n说明：返回X的正弦值。"},
    {"SMA", "求移动平均。\n用法：SMA(X,N,M)\n参数：X为变量，N为周期数，M为权重，M小于N。\n说明：Y=(M×X+(N-M)×Y')/N，Y'为上一周期的值。\n示例：SMA(C,6,1)"},
    {"SQRT", "求平方根（开平方）。\n用法：SQRT(X)\n参数：X为变量或常数。\n说明：返回X的平方根；X不大于0时返回0。"},
    {"STD", "求估算标准差。\n用法：STD(X,N)\n参数：X为变量，N为常数（建议小于8192，否则将计算缓慢）。\n说明：返回X在N个周期内的估算标准差。\n示例：STD(C,20)"},
    {"STDP", "求总体标准差。\n用法：STDP(X,N)\n参数：X为变量，N为常数（建议小于8192，否则将计算缓慢）。\n说明：返回X在N个周期内的总体标准差。"},
    {"SUM", "求和。\n用法：SUM(X,N)\n参数：X为变量，N为常数（建议小于1024）。\n说明：返回X在N个周期内的总和，N为0时从第一个周期起累加。\n示例：SUM(VOL,0)"},
    {"T0TOTIME", "秒数转换为时间。\n用法：T0TOTIME(X)\n参数：X为自0点起的秒数。\n说明：返回对应的时间，格式为时时分分秒秒。\n示例：T0TOTIME(46860)返回130100。"},
    {"TAN", "求正切值。\n用法：TAN(X)\n参数：X为变量或常数，单位为弧度。\n说明：返回X的正切值。"},
    {"TIME", "求当前周期的时分秒。\n用法：TIME\n参数：无。\n说明：返回当前周期的时间，格式为时时分分00。\n示例：13时1分返回130100。"},
    {"TIME0", "求当前周期自该日0点以来的秒数。\n用法：TIME0\n参数：无。\n说明：返回当前周期自该日0点以来的秒数。\n示例：13时1分返回46860。"},
    {"TIMETOT0", "时间转换为秒数。\n用法：TIMETOT0(X)\n参数：X为时时分分秒秒格式的时间。\n说明：返回该时间自0点以来的秒数。\n示例：TIMETOT0(130100)返回46860。"},
    {"V", "求成交量。\n用法：V\n参数：无。\n说明：返回当前周期的成交量，同VOL。"},
    {"VAR", "求估算样本方差。\n用法：VAR(X,N)\n参数：X为变量，N为常数（建议小于8192，否则将计算缓慢）。\n说明：返回X在N个周期内的估算样本方差。"},
    {"VARP", "求总体样本方差。\n用法：VARP(X,N)\n参数：X为变量，N为常数（建议小于8192，否则将计算缓慢）。\n说明：返回X在N个周期内的总体样本方差。"},
    {"VOL", "求成交量。\n用法：VOL\n参数：无。\n说明：返回当前周期的成交量，同V。\n示例：MA(VOL,5)为5周期平均成交量。"},
    {"WEEKDAY", "求当前周期的星期数。\n用法：WEEKDAY\n参数：无。\n说明：返回当前周期的星期数，0为星期日，1至6为星期一至星期六。"},
    {"YEAR", "求当前周期的年份。\n用法：YEAR\n参数：无。\n说明：返回当前周期的年份。"},
    {"ZIG", "之字转向。注意：此函数为未来函数。\n用法：ZIG(K,N)\n参数：K、N为常数。\n说明：当价格变化量超过N%时转向。K取值：0-开盘价；1-最高价；2-最低价；3-收盘价；4-低点采用最低价，高点采用最高价。"},
};

}  // namespace

// Looks the text up by row number, not by searching, so `row` must be an index into FunctionTable:
// 0 gives the text of ABS and 18 that of COUNT. CopyRow in the function table calls this for each
// definition it hands out, which is how the null help pointer of a table row is replaced. The
// result is never null. A mismatch between the two tables is not reported; it shows only as an
// empty help text.
const char* FunctionHelpText(int row) {
  // The range tests must come first, because the short circuit of || keeps a bad row from indexing
  // either array. The name test then catches tables that have drifted apart. If ACOS and AMOUNT
  // were swapped in the help array alone, rows 1 and 2 would give no text and the others would
  // still be right, instead of two functions showing each other's help. Both arrays need a full
  // kFunctionCount rows: extra initialisers do not compile, but a short list leaves null names at
  // the end, which strcmp must not be given.
  if (row < 0 || row >= kFunctionCount || std::strcmp(kFunctionHelp[row].name, FunctionTable[row].name) != 0) {
    // An empty string rather than null lets a caller measure or show the result without a test of
    // its own. The function itself stays usable: its argument limits and procedure come from
    // FunctionTable and do not depend on the help being present.
    return "";
  }
  // The pointer leads to a string literal. It stays valid until the program ends, may be kept in
  // any number of FUNCDEF copies, and must be neither freed nor written through.
  return kFunctionHelp[row].text;
}

// Help for words that are not callable functions: drawing statements, attributes, REFLINE,
// operators, comments and quoted references. Procedures are null and must not be called. The help
// stands in the row itself, unlike in FunctionTable. Rows are grouped by use, not sorted, so the
// binary search of the function table cannot run over them. The two counts matter only for the
// drawing statements and include quoted strings: DRAWTEXT(X,Y,'文字') has 3. Operators have 0
// although they take operands. Attribute names stand without their value, so LINETHICK2 as written
// in a formula does not equal the row's name LINETHICK.
const FUNCDEF gKeywordHelp[kKeywordHelpCount] = {
    {"DRAWTEXT", 0, 3, 3, nullptr, kCategoryDrawing, "输出文字。\n用法：DRAWTEXT(X,Y,'文字')\n参数：X为条件，Y为位置，文字为字符串。\n说明：X成立的周期在Y处输出文字。\n示例：DRAWTEXT(C>O,H,'阳')"},
    {"DRAWICON", 0, 3, 3, nullptr, kCategoryDrawing, "输出图标。\n用法：DRAWICON(X,Y,N)\n参数：X为条件，Y为位置，N为图标号。\n说明：X成立的周期在Y处画出第N号图标。\n示例：DRAWICON(CROSS(C,MA(C,5)),L,1)"},
    {"DRAWBMP", 0, 3, 3, nullptr, kCategoryDrawing, "输出图片。\n用法：DRAWBMP(X,Y,'图片')\n参数：X为条件，Y为位置，图片为位图文件名。\n说明：X成立的周期在Y处画出位图。\n示例：DRAWBMP(C>O,H,'UP.BMP')"},
    {"DRAWBKBMP", 0, 2, 2, nullptr, kCategoryDrawing, "设置背景图片。\n用法：DRAWBKBMP(X,'图片')\n参数：X为条件，图片为位图文件名。\n说明：X在最后一个周期成立时，以该位图作为指标区的背景。"},
    {"DRAWGBK", 0, 4, 4, nullptr, kCategoryDrawing, "设置渐变背景色。\n用法：DRAWGBK(X,C1,C2,D)\n参数：X为条件，C1、C2为颜色，D为方向。\n说明：X成立时，以C1到C2的渐变色作为指标区的背景。"},
    {"DRAWNUMBER", 0, 4, 4, nullptr, kCategoryDrawing, "输出数值。\n用法：DRAWNUMBER(X,Y,N,D)\n参数：X为条件，Y为位置，N为数值，D为小数位数。\n说明：X成立的周期在Y处输出数值N。\n示例：DRAWNUMBER(C>O,H,C,2)"},
    {"FILLRGN", 0, 3, 3, nullptr, kCategoryDrawing, "区间填充。\n用法：FILLRGN(X,A,B)\n参数：X为条件，A、B为变量。\n说明：X成立的周期以颜色填充A与B之间的区域。\n示例：FILLRGN(C>O,H,L),COLORRED"},
    {"PARTLINE", 0, 2, 2, nullptr, kCategoryDrawing, "分段画线。\n用法：PARTLINE(X,Y)\n参数：X为条件，Y为变量。\n说明：在X成立的周期连接Y的值画线，X不成立处断开。\n示例：PARTLINE(C>MA(C,5),MA(C,5))"},
    {"STICKLINE", 0, 5, 5, nullptr, kCategoryDrawing, "绘制柱线。\n用法：STICKLINE(X,A,B,W,E)\n参数：X为条件，A、B为柱线两端，W为宽度，E为空心（0）或实心。\n说明：X成立的周期在A与B之间画柱线。\n示例：STICKLINE(C>O,C,O,4,0)"},
    {"DRAWKLINE", 0, 4, 4, nullptr, kCategoryDrawing, "绘制K线。\n用法：DRAWKLINE(H,O,L,C)\n参数：H、O、L、C为最高、开盘、最低、收盘的变量。\n说明：以给定的四个价格画出K线。\n示例：DRAWKLINE(HIGH,OPEN,LOW,CLOSE)"},
    {"ALIGN", 0, 0, 0, nullptr, kCategoryDrawing,
     "水平对齐方式。\n用法：ALIGNX\n参数：X为常数。\n说明：用逗号隔开放置在DRAWTEXT、DRAWICON、DRAWBMP语句之后，"
     "指定水平对齐方式。X为0表示左对齐，X为1表示中对齐，X为2表示右对齐。"},
    {"VALIGN", 0, 0, 0, nullptr, kCategoryDrawing, "垂直对齐方式。\n用法：VALIGNX\n参数：X为常数。\n说明：用逗号隔开放置在DRAWTEXT、DRAWICON、DRAWBMP语句之后，指定垂直对齐方式。X为0表示上对齐，1表示中对齐，2表示下对齐。"},
    {"LINETHICK", 0, 0, 0, nullptr, kCategoryDrawing, "输出线宽。\n用法：LINETHICKX\n参数：X为常数，取值0至7。\n说明：用逗号隔开放置在指标线语句之后，指定线的宽度。\n示例：MA5:MA(C,5),LINETHICK2;"},
    {"CIRCLEDOT", 0, 0, 0, nullptr, kCategoryDrawing, "小圆圈线。\n用法：CIRCLEDOT\n参数：无。\n说明：用逗号隔开放置在指标线语句之后，以小圆圈画出该指标线。\n示例：MA5:MA(C,5),CIRCLEDOT;"},
    {"COLORSTICK", 0, 0, 0, nullptr, kCategoryDrawing, "阴阳颜色柱线。\n用法：COLORSTICK\n参数：无。\n说明：用逗号隔开放置在指标线语句之后，以0轴为界画柱线，正值与负值颜色不同。\n示例：M:C-O,COLORSTICK;"},
    {"CROSSDOT", 0, 0, 0, nullptr, kCategoryDrawing, "斜叉线。\n用法：CROSSDOT\n参数：无。\n说明：用逗号隔开放置在指标线语句之后，以小叉画出该指标线。"},
    {"POINTDOT", 0, 0, 0, nullptr, kCategoryDrawing, "点线。\n用法：POINTDOT\n参数：无。\n说明：用逗号隔开放置在指标线语句之后，以点画出该指标线。"},
    {"STICK", 0, 0, 0, nullptr, kCategoryDrawing, "柱线。\n用法：STICK\n参数：无。\n说明：用逗号隔开放置在指标线语句之后，自0轴起画出柱线。\n示例：M:C-O,STICK;"},
    {"VOLSTICK", 0, 0, 0, nullptr, kCategoryDrawing, "成交量柱线。\n用法：VOLSTICK\n参数：无。\n说明：用逗号隔开放置在指标线语句之后，以成交量柱的样式画出该指标线，阳线与阴线颜色不同。"},
    {"REFLINE", 0, 0, 0, nullptr, kCategoryDrawing, "设定指标参考线。\n用法：REFLINE:A,B...;\n参数：A、B等为常数。\n说明：在指标区画出数值为A、B等的水平参考线。\n示例：REFLINE:20,80;"},
    {"PRECIS", 0, 0, 0, nullptr, kCategoryDrawing, "指定数值的输出精度（小数位数）。\n用法：PRECISX\n参数：X为常数，取值0至6。\n说明：用逗号隔开放置在指标线语句之后，指定其数值显示的小数位数。\n示例：M:C/3,PRECIS2;"},
    {"COLOR", 0, 0, 0, nullptr, kCategoryDrawing,
     "指定指标线的颜色。\n用法：COLORBBGGRR 或 COLORSYSCOLORX\n参数：BBGGRR、X为常数。\n说明：用逗号隔开放置在指标线语句之后，"
     "指定其颜色。BB、GG、RR分别表示蓝、绿和红的分量，取值范围均为16进制的00至FF。X代表系统颜色号，取值范围为0至63。"},
    {"()", 0, 0, 0, nullptr, kCategoryOperator, "括号。\n用法：(表达式)\n参数：无。\n说明：括号内的表达式先于括号外计算。\n示例：(H+L)/2"},
    {"+", 0, 0, 0, nullptr, kCategoryOperator, "加（正）。\n用法：A+B 或 +A\n参数：A、B为变量或常数。\n说明：返回A与B的和；用作正号时返回A。"},
    {"-", 0, 0, 0, nullptr, kCategoryOperator, "减（负）。\n用法：A-B 或 -A\n参数：A、B为变量或常数。\n说明：返回A与B的差；用作负号时返回A的相反数。"},
    {"*", 0, 0, 0, nullptr, kCategoryOperator, "乘。\n用法：A*B\n参数：A、B为变量或常数。\n说明：返回A与B的积。"},
    {"/", 0, 0, 0, nullptr, kCategoryOperator, "除。\n用法：A/B\n参数：A、B为变量或常数。\n说明：返回A除以B的商；B为0时返回0。"},
    {"<", 0, 0, 0, nullptr, kCategoryOperator, "小于。\n用法：A<B\n参数：A、B为变量或常数。\n说明：A小于B返回1，否则返回0。"},
    {">", 0, 0, 0, nullptr, kCategoryOperator, "大于。\n用法：A>B\n参数：A、B为变量或常数。\n说明：A大于B返回1，否则返回0。"},
    {"<=", 0, 0, 0, nullptr, kCategoryOperator, "小于等于。\n用法：A<=B\n参数：A、B为变量或常数。\n说明：A小于或等于B返回1，否则返回0。"},
    {">=", 0, 0, 0, nullptr, kCategoryOperator, "大于等于。\n用法：A>=B\n参数：A、B为变量或常数。\n说明：A大于或等于B返回1，否则返回0。"},
    {"=", 0, 0, 0, nullptr, kCategoryOperator, "相等。\n用法：A=B\n参数：A、B为变量或常数。\n说明：A等于B返回1，否则返回0。"},
    {"<>", 0, 0, 0, nullptr, kCategoryOperator, "不等。\n用法：A<>B\n参数：A、B为变量或常数。\n说明：A不等于B返回1，否则返回0。"},
    {"AND", 0, 0, 0, nullptr, kCategoryOperator, "逻辑与。\n用法：A AND B\n参数：A、B为条件。\n说明：A与B同时成立返回1，否则返回0。\n示例：C>O AND C>REF(C,1)"},
    {"OR", 0, 0, 0, nullptr, kCategoryOperator, "逻辑或。\n用法：A OR B\n参数：A、B为条件。\n说明：A或B成立返回1，否则返回0。\n示例：C>O OR C>REF(C,1)"},
    {"{}", 0, 0, 0, nullptr, kCategoryOperator, "添加注释。\n用法：{注释文字}\n参数：无。\n说明：大括号内的文字为注释，不参与计算，可放在任何可以留空的地方。"},
    {"\"\"", 0, 0, 0, nullptr, kCategoryOperator,
     "跨品种引用数据。\n说明：引用其它品种的数据。\n示例：\"010008$CLOSE\"引用沪铜8月的收盘价；\"EURUSD$HIGH\"引用欧元美元的最高价；"
     "\"SH000001$LOW\"引用上证指数的最低价；\"SZ399001$VOL\"引用深证成指的成交量。"},
};
