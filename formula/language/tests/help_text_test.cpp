// The help texts of the function picker: their shape and size.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "formula/language/function_table.h"

namespace {

// The assertion on the usage heading leaves only this helper, so the remaining rows are still
// checked.
void ExpectShaped(const char* name, const std::string& help) {
  EXPECT_LE(help.size(), 258u) << name;
  EXPECT_EQ(help.find('\r'), std::string::npos) << name;
  const size_t usage = help.find("\n用法：");
  const size_t arguments = help.find("\n参数：");
  ASSERT_NE(usage, std::string::npos) << name;
  EXPECT_GT(arguments, usage) << name;
  // A missing arguments heading gives npos, which would pass the order check above, so it is
  // tested separately.
  EXPECT_NE(arguments, std::string::npos) << name;
}

TEST(HelpTexts, EveryRowHasSummaryUsageAndArgumentsWithin258Bytes) {
  for (int i = 0; i < kFunctionCount; ++i) ExpectShaped(FunctionTable[i].name, FunctionHelpText(i));
  for (const FUNCDEF& row : gKeywordHelp) {
    // The row for quoted references needs an example heading instead.
    if (std::strcmp(row.name, "\"\"") == 0) {
      EXPECT_NE(std::string(row.help).find("\n示例："), std::string::npos);
      continue;
    }
    ExpectShaped(row.name, row.help);
  }
}

}  // namespace
