// The running program's record of broken text and unusable layouts, the file
// the end-to-end job reads.
#include "platform/vcl/forms/shown_text_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/testing/process/scoped_environment.h"
#include "platform/testing/process/temp_dir.h"
#include "platform/vcl/forms/layout_check.h"
#include "platform/vcl/vcl.h"
#include "platform/win/text/broken_text.h"
#include "platform/win/text/text.h"

namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A test program's main has its own hooks: they stay. The program has none:
// each report becomes a line of the file named, whole text and usable forms
// none.
TEST(ShownTextLog, EachReportIsALineOfTheFileTheEnvironmentNames) {
  platform::ScopedTempDir folder;
  const std::string log = folder.path() + "/shown.txt";
  platform::testing::ScopedEnvironment environment;
  environment.Set("KX_REPORT_BROKEN_TEXT", log);
  const platform::BrokenTextReport testText = platform::SetBrokenTextReport(nullptr);
  const platform::vcl::UnusableLayoutReport testLayouts = platform::vcl::SetUnusableLayoutReport(nullptr);
  platform::SetBrokenTextReport(testText);
  platform::vcl::SetUnusableLayoutReport(testLayouts);
  platform::vcl::LogShownTextFaultsWhereTheEnvironmentSays();
  EXPECT_EQ(platform::SetBrokenTextReport(testText), testText);

  platform::SetBrokenTextReport(nullptr);
  platform::vcl::SetUnusableLayoutReport(nullptr);
  platform::vcl::LogShownTextFaultsWhereTheEnvironmentSays();
  platform::GbkToUtf16("\xE9\x5F_SHORT_");
  platform::GbkToUtf16("MACD \xE9");
  {
    TForm form(nullptr);
    form.Name = "Params";
    form.SetBounds(0, 0, 200, 100);
    auto* edit = new TEdit(&form);
    edit->Name = "Cycle";
    edit->SetParent(&form);
    edit->SetBounds(10, 10, 0, 20);
    form.Show();
  }
  platform::SetBrokenTextReport(testText);
  platform::vcl::SetUnusableLayoutReport(testLayouts);

  const std::string text = FileText(log);
  EXPECT_NE(text.find("broken GBK at byte 5 of \"MACD \\xE9\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("a form was shown with TEdit \"Cycle\" of form TForm \"Params\" is of no width or height"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("SHORT"), std::string::npos) << text;
}

}  // namespace
