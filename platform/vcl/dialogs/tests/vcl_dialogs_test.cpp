// The common dialogs, answered by their responders as a person would.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/testing/input/standard_dialog.h"
#include "platform/testing/process/temp_dir.h"
#include "platform/vcl/controls/tests/vcl_test_support.h"
#include "platform/vcl/vcl.h"

namespace {

class CommonDialogs : public ::testing::Test {
 protected:
  // Responders are shared by the whole process, and those set in these tests capture local
  // variables by reference. Clearing all four keeps a later test from calling one whose variables
  // are gone.
  ~CommonDialogs() override {
    platform::SetFileDialogResponder({});
    platform::SetColorDialogResponder({});
    platform::SetFontDialogResponder({});
    platform::SetPrintDialogResponder({});
  }
  platform::ScopedTempDir folder;
};

// Each row opens one dialog, answers it through the responder and compares both sides: what the
// responder was shown and what the dialog holds afterwards. In the second row the answer "notes"
// gains the default extension even though the filter for all files is selected; in the third,
// "notes.log" keeps its own.
TEST_F(CommonDialogs, FileDialogsShowTheirSettingsAndReturnThePathChosen) {
  struct Case {
    const char* name;
    bool save;
    const char* filter;
    const char* defaultExt;
    int filterIndex;
    const char* answer;  // empty: cancel
    bool confirmed;
    std::string fileName;  // after, relative to the folder
    std::vector<std::string> filterNames;
  } cases[] = {
      {"import", false, "指标导出文件(*.pio)|*.pio", "", 1, "a.pio", true, "a.pio", {"指标导出文件(*.pio)"}},
      {"save with a default extension", true, "文本文件|*.txt|所有文件|*.*", "txt", 2, "notes", true, "notes.txt",
       {"文本文件", "所有文件"}},
      {"save keeps a given extension", true, "文本文件|*.txt", "txt", 1, "notes.log", true, "notes.log", {"文本文件"}},
      {"cancelled", false, "应用程序(*.exe)|*.exe", "", 1, "", false, "", {"应用程序(*.exe)"}},
  };
  for (const Case& c : cases) {
    platform::FileDialogRequest seen;
    platform::SetFileDialogResponder([&](const platform::FileDialogRequest& request) {
      seen = request;
      // The filter index goes back as it came, so a confirmed dialog must end with the FilterIndex
      // it started with.
      return platform::FileDialogAnswer{c.answer, request.filterIndex};
    });
    std::unique_ptr<TOpenDialog> dialog(c.save ? new TSaveDialog(nullptr) : new TOpenDialog(nullptr));
    dialog->Title = "选择";
    dialog->Filter = c.filter;
    dialog->FilterIndex = c.filterIndex;
    dialog->DefaultExt = c.defaultExt;
    dialog->InitialDir = ".\\";
    dialog->Options = ofHideReadOnly | ofNoChangeDir | ofOverwritePrompt;
    EXPECT_EQ(dialog->Execute(), c.confirmed) << c.name;
    EXPECT_EQ(seen.save, c.save) << c.name;
    EXPECT_EQ(seen.title, "选择") << c.name;
    // Just the descriptions are expected here, without the patterns that alternate with them in
    // Filter.
    EXPECT_EQ(seen.filterNames, c.filterNames) << c.name;
    // FilterIndex counts from 1 and the request from 0, so 2 in the second row is seen as 1.
    EXPECT_EQ(seen.filterIndex, c.filterIndex - 1) << c.name;
    // The initial directory ".\\" must resolve to the temporary folder. Comparing the beginning
    // alone leaves open what follows the folder's path, such as a closing separator.
    EXPECT_EQ(seen.folder.substr(0, folder.path().size()), folder.path()) << c.name;
    if (c.confirmed) {
      std::string chosen = dialog->FileName.str();
      // FileName holds a full path, so the part after the last backslash is compared. A name
      // without one would be compared whole, as npos + 1 wraps to 0.
      EXPECT_EQ(chosen.substr(chosen.rfind('\\') + 1), c.fileName) << c.name;
      EXPECT_EQ(dialog->FilterIndex, c.filterIndex) << c.name;
    } else {
      EXPECT_EQ(dialog->FileName, "") << c.name;
    }
  }
}

// Without a responder the user sees the standard dialog itself: its own texts
// in Chinese, and each file type listed once, named as the program names it.
TEST_F(CommonDialogs, TheStandardSaveDialogSpeaksChineseAndNamesEachTypeOnce) {
  TSaveDialog dialog(nullptr);
  dialog.Title = "保存图片";
  // The descriptions already contain their patterns. The checks below compare whole items, so an
  // entry with the pattern added a second time would not match.
  dialog.Filter = "PNG(*.PNG) 推荐选用的格式|*.png|位图(*.BMP)|*.bmp";
  dialog.InitialDir = ".\\";
  // The callback runs the dialog while its texts are collected. Execute must return false, as
  // nobody confirms a file.
  const platform::testing::StandardDialogTexts texts =
      platform::testing::TextsOfStandardDialog([&] { EXPECT_FALSE(dialog.Execute()); });
  auto holds = [](const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
  };
  EXPECT_TRUE(holds(texts.comboItems, "PNG(*.PNG) 推荐选用的格式")) << ::testing::PrintToString(texts.comboItems);
  EXPECT_TRUE(holds(texts.comboItems, "位图(*.BMP)"));
  EXPECT_TRUE(holds(texts.buttons, "取消")) << ::testing::PrintToString(texts.buttons);
  EXPECT_FALSE(holds(texts.buttons, "Cancel"));
  // Labels are searched for a part of the text, so that extra characters around the words do not
  // matter.
  EXPECT_TRUE(std::any_of(texts.labels.begin(), texts.labels.end(),
                          [](const std::string& label) { return label.find("文件名") != std::string::npos; }))
      << ::testing::PrintToString(texts.labels);
}

TEST_F(CommonDialogs, ColourAndFontDialogsStartFromTheCurrentChoice) {
  COLORREF offered = 0;
  bool accept = true;
  // The responder writes its colour even when it is about to refuse, so the dialog has to ignore
  // what a refusal leaves behind.
  platform::SetColorDialogResponder([&](COLORREF* color) {
    offered = *color;
    *color = RGB(1, 2, 3);
    return accept;
  });
  TColorDialog colour(nullptr);
  colour.Color = clRed;
  EXPECT_TRUE(colour.Execute());
  EXPECT_EQ(offered, RGB(255, 0, 0));
  EXPECT_EQ(colour.Color, static_cast<TColor>(RGB(1, 2, 3)));
  // The lambdas hold this flag by reference, so changing it turns the next answer into a cancel
  // without a new responder.
  accept = false;
  EXPECT_FALSE(colour.Execute());
  EXPECT_EQ(colour.Color, static_cast<TColor>(RGB(1, 2, 3)));

  platform::FontChoice seen;
  platform::SetFontDialogResponder([&](platform::FontChoice* font) {
    seen = *font;
    *font = {"宋体", -16, fsBold | fsItalic, RGB(255, 0, 0)};
    return accept;
  });
  TFontDialog font(nullptr);
  font.Font()->SetName("Tahoma");
  font.Font()->SetHeight(-12);
  // The flag is still false from the colour part. The responder has already overwritten the font
  // it was given, yet the dialog's own font must still be Tahoma.
  EXPECT_FALSE(font.Execute());
  EXPECT_EQ(font.Font()->Name(), "Tahoma");
  accept = true;
  EXPECT_TRUE(font.Execute());
  // These values come from the second run. They match the font set at the start, which shows that
  // the cancelled run changed neither face nor height.
  EXPECT_EQ(seen.name, "Tahoma");
  EXPECT_EQ(seen.height, -12);
  EXPECT_EQ(font.Font()->Name(), "宋体");
  EXPECT_EQ(font.Font()->Height(), -16);
  EXPECT_EQ(font.Font()->Style(), static_cast<TFontStyles>(fsBold | fsItalic));
  // The chosen RGB(255, 0, 0) and clRed are the same value, so they compare equal without a
  // conversion.
  EXPECT_EQ(font.Font()->Color(), clRed);
}

TEST_F(CommonDialogs, ThePrintDialogPicksWherePrinterPrints) {
  std::vector<std::string> offered;
  platform::SetPrintDialogResponder([&](const std::vector<std::string>& printers, platform::PrintChoice* choice) {
    offered = printers;
    // A machine may have no printers. The responder then cancels, and the first check below
    // expects false, so the test works with or without them.
    if (printers.empty()) return false;
    choice->printer = printers[0];
    return true;
  });
  TPrintDialog dialog(nullptr);
  EXPECT_EQ(dialog.Execute(), Printer()->Printers()->Count() > 0);
  // The responder must be offered as many printers as Printer() lists, including none.
  EXPECT_EQ(static_cast<int>(offered.size()), Printer()->Printers()->Count());
}

}  // namespace
