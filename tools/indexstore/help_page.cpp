/*
 * Builds the help page as one string: a fixed head, a row for each function with its text looked
 * up by index, then the keyword rows, which carry their own text.
 */
#include "tools/indexstore/help_page.h"

#include "formula/language/function_table.h"

namespace {

const char* const kCategoryNames[] = {"全部", "行情", "算术", "数学", "绘图", "时间", "逻辑", "统计", "引用", "运算符"};

// Going byte by byte does not split a GBK character, because its second byte is 0x40 or above and
// the characters replaced here are all below that.
std::string Escape(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    switch (*p) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\n': out += "<br>\n"; break;
      default: out += *p;
    }
  }
  return out;
}

// The remainder matches the ten category names, so 2 and 12 both show 算术.
void AppendRow(std::string& page, const FUNCDEF& row, const char* help) {
  page += "<h3>" + Escape(row.name) + " <small>" + kCategoryNames[row.category % 10] + "</small></h3>\n<p>" +
          Escape(help) + "</p>\n";
}

}  // namespace

std::string BuildFormulaHelpPage() {
  std::string page =
      "<!DOCTYPE html>\n<html><head><meta charset=\"gbk\"><title>指标公式函数说明</title></head><body>\n"
      "<h1>指标公式函数说明</h1>\n<h2>函数</h2>\n";
  for (int i = 0; i < kFunctionCount; ++i) AppendRow(page, FunctionTable[i], FunctionHelpText(i));
  page += "<h2>绘图、线型与运算符</h2>\n";
  for (const FUNCDEF& row : gKeywordHelp) AppendRow(page, row, row.help);
  page += "</body></html>\n";
  return page;
}
