// Printing into PDF files, read back with poppler's tools as a person would
// read the paper.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/testing/process/scoped_environment.h"
#include "platform/testing/pictures/printed_page.h"
#include "platform/testing/input/standard_dialog.h"
#include "platform/testing/process/temp_dir.h"
#include "platform/win/shell/save_folders.h"
#include "platform/vcl/controls/tests/vcl_test_support.h"
#include "platform/vcl/vcl.h"

namespace {

using platform::GbkToUtf8;

// The standard output of a command.
std::string Run(const std::string& command) {
  std::string out;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

std::string PageText(const std::string& pdf, int page) {
  return Run("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' - 2>/dev/null");
}

int PageCount(const std::string& pdf) {
  std::string info = Run("pdfinfo '" + pdf + "' 2>/dev/null");
  size_t at = info.find("Pages:");
  return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
}

int ImageCount(const std::string& pdf) {
  std::string list = Run("pdfimages -list '" + pdf + "' 2>/dev/null");
  int lines = 0;
  for (char c : list) lines += c == '\n';
  return std::max(lines - 2, 0);  // two heading lines
}

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// $HOME and $XDG_CONFIG_HOME point into `folder`, where no desktop folders
// are, and the folders remembered from earlier saves are forgotten; all put
// back after.
class HomeIn {
 public:
  explicit HomeIn(const std::string& folder) {
    environment_.Set("HOME", folder);
    environment_.Set("XDG_CONFIG_HOME", folder + "/config");
    platform::ForgetSaveFolders();
  }
  ~HomeIn() { platform::ForgetSaveFolders(); }
  HomeIn(const HomeIn&) = delete;
  HomeIn& operator=(const HomeIn&) = delete;

 private:
  platform::testing::ScopedEnvironment environment_;
};

class Printing : public ::testing::Test {
 protected:
  // The printer is one for the process: every test starts from its own font,
  // not from the one an earlier test printed with.
  Printing() : pdf(folder.path() + "/out.pdf") {
    TFont fresh;
    Printer()->Canvas()->Font()->Assign(&fresh);
    PrintInto(pdf);
  }
  ~Printing() override {
    if (Printer()->Printing()) Printer()->Abort();
    platform::SetPrintDialogResponder({});
    platform::SetFileDialogResponder({});
    Printer()->SetPrinterIndex(-1);
    Printer()->SetOrientation(poPortrait);
  }
  // Picks the file in the print dialog, as a person would.
  void PrintInto(const std::string& file) {
    platform::SetPrintDialogResponder([file](const std::vector<std::string>&, platform::PrintChoice* choice) {
      *choice = {"", file};
      return true;
    });
    TPrintDialog dialog(nullptr);
    ASSERT_TRUE(dialog.Execute());
  }

  platform::ScopedTempDir folder;
  HomeIn home{folder.path()};
  std::string pdf;
};

// The text printout: a header, a rule and lines, a new page when the next
// line would not fit.
void PrintText(const std::vector<const char*>& lines) {
  TPrinter* printer = Printer();
  printer->Title = "资讯";
  printer->BeginDoc();
  TCanvas* canvas = printer->Canvas();
  canvas->Font()->SetName("宋体");
  canvas->Font()->SetSize(9);
  canvas->Font()->SetColor(clBlack);
  constexpr int kMargin = 200;
  int y = kMargin;
  canvas->TextOut(kMargin, y, "Kestrix 2024");
  y += canvas->TextHeight("Kestrix") * 2;
  canvas->TextOut(kMargin, y, "-----------------------------------------");
  for (const char* line : lines) {
    y += canvas->TextHeight(line) * 6 / 5;
    if (y + canvas->TextHeight(line) > printer->PageHeight() - kMargin) {
      printer->NewPage();
      y = kMargin;
    }
    canvas->TextOut(kMargin, y, line);
  }
  printer->EndDoc();
}

TEST_F(Printing, PrintedPagesHoldTheirText) {
  struct Case {
    const char* name;
    std::vector<const char*> lines;
    int pages;
    std::vector<std::pair<int, const char*>> seen;  // page, text
  } cases[] = {
      {"one page", {"沪铜 连续 上涨", "second line"}, 1, {{1, "Kestrix 2024"}, {1, "沪铜 连续 上涨"}, {1, "second line"}}},
      {"runs over a page",
       std::vector<const char*>(90, "一行行情资讯"), 2, {{1, "Kestrix 2024"}, {2, "一行行情资讯"}}},
  };
  for (const Case& c : cases) {
    PrintText(c.lines);
    EXPECT_FALSE(Printer()->Printing()) << c.name;
    EXPECT_EQ(PageCount(pdf), c.pages) << c.name;
    for (auto [page, text] : c.seen)
      EXPECT_NE(PageText(pdf, page).find(GbkToUtf8(text)), std::string::npos) << c.name << ": " << text;
  }
}

TEST_F(Printing, ThePageIsThePrintersInDotsAndPicturesArePrinted) {
  TPrinter* printer = Printer();
  printer->BeginDoc();
  HDC dc = printer->Handle();
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), printer->PageWidth());
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), printer->PageHeight());
  // An A4 sheet, less its margins.
  EXPECT_GT(printer->PageWidth(), 2000);
  EXPECT_LE(printer->PageWidth(), 2481);
  EXPECT_GT(printer->PageHeight(), printer->PageWidth());
  EXPECT_LE(GetDeviceCaps(dc, HORZSIZE), 210);
  EXPECT_EQ(printer->Canvas()->Font()->PixelsPerInch, 300);

  // The chart printout: a black and white picture stretched into a frame under its header.
  int pw = printer->PageWidth(), ph = printer->PageHeight(), mx = pw / 20, my = ph / 20;
  TBitmap picture;
  picture.SetSize(40, 30);
  picture.Canvas()->Brush()->SetColor(clWhite);
  picture.Canvas()->FillRect(Rect(0, 0, 40, 30));
  picture.Canvas()->Pen()->SetColor(clBlack);
  picture.Canvas()->MoveTo(0, 29);
  picture.Canvas()->LineTo(40, 0);
  TCanvas* canvas = printer->Canvas();
  canvas->Font()->SetName("宋体");
  canvas->Font()->SetHeight(48);
  canvas->TextOut(mx, my - 56, "沪铜 日线");
  canvas->Pen()->SetColor(clBlack);
  canvas->Brush()->SetStyle(bsClear);
  canvas->Rectangle(mx - 1, my - 1, mx + 1200 + 2, my + 900 + 2);
  canvas->StretchDraw(Rect(mx, my, mx + 1200, my + 900), &picture);
  EXPECT_EQ(printer->PageNumber(), 1);
  printer->EndDoc();
  EXPECT_EQ(PageCount(pdf), 1);
  EXPECT_NE(PageText(pdf, 1).find(GbkToUtf8("沪铜 日线")), std::string::npos);
  EXPECT_EQ(ImageCount(pdf), 1);

  // Outside a job the handle still answers for the page.
  EXPECT_EQ(GetDeviceCaps(printer->Handle(), LOGPIXELSY), 300);
  EXPECT_EQ(printer->PageWidth(), pw);
}

TEST_F(Printing, FailuresReachTheCaller) {
  TPrinter* printer = Printer();
  struct Case {
    const char* name;
    std::function<void()> steps;
  } cases[] = {
      {"a folder that does not exist",
       [&] {
         PrintInto(folder.path() + "/absent/out.pdf");
         printer->BeginDoc();
       }},
      {"a file that cannot be written to the end",
       [&] {
         PrintInto("/dev/full");
         printer->BeginDoc();
         printer->Canvas()->TextOut(10, 10, "lost");
         printer->EndDoc();
       }},
      {"a new page outside a job", [&] { printer->NewPage(); }},
      {"ending a job never begun", [&] { printer->EndDoc(); }},
      {"a second job while one runs",
       [&] {
         PrintInto(pdf);
         printer->BeginDoc();
         printer->BeginDoc();
       }},
  };
  for (const Case& c : cases) {
    if (printer->Printing()) printer->Abort();
    EXPECT_THROW(c.steps(), EPrinter) << c.name;
  }
  EXPECT_TRUE(printer->Printing());  // the first job of the last case runs on
  EXPECT_TRUE(Exists(pdf));
  printer->Abort();
  EXPECT_TRUE(printer->Aborted());
  EXPECT_FALSE(printer->Printing());
  EXPECT_FALSE(Exists(pdf));
}

TEST_F(Printing, WithoutAPrinterTheJobAsksForAFile) {
  if (Printer()->Printers()->Count() > 0) GTEST_SKIP() << "this machine has printers";
  Printer()->SetPrinterIndex(-1);  // forget the file picked in the print dialog
  std::string asked;
  std::string answer = "chosen";
  platform::SetFileDialogResponder([&](const platform::FileDialogRequest& request) {
    asked = request.defaultExtension;
    return platform::FileDialogAnswer{answer, 0};
  });
  Printer()->BeginDoc();
  Printer()->Canvas()->TextOut(100, 100, "to a file");
  Printer()->EndDoc();
  EXPECT_EQ(asked, "pdf");
  EXPECT_NE(PageText(folder.path() + "/chosen.pdf", 1).find("to a file"), std::string::npos);
  answer.clear();
  EXPECT_THROW(Printer()->BeginDoc(), EPrinter);
  EXPECT_FALSE(Printer()->Printing());
}

// Printing to a file starts in the documents folder, and then in the folder
// the last printout went to, in the system's print dialog as in the file
// dialog asked when there is no printer.
TEST_F(Printing, AFileIsProposedInTheDocumentsFolderThenInTheLastFolderUsed) {
  if (Printer()->Printers()->Count() > 0) GTEST_SKIP() << "this machine has printers";
  ASSERT_TRUE(CreateDirectoryA("Documents", nullptr));
  ASSERT_TRUE(CreateDirectoryA("elsewhere", nullptr));
  Printer()->SetPrinterIndex(-1);
  platform::SetPrintDialogResponder({});
  auto proposed = [] {
    const platform::testing::StandardDialogTexts texts = platform::testing::TextsOfStandardDialog([] {
      TPrintDialog dialog(nullptr);
      dialog.Execute();
    });
    for (const std::string& text : texts.edits)
      if (text.ends_with(".pdf")) return text;
    return std::string("<no file proposed>");
  };
  EXPECT_EQ(proposed(), folder.path() + "/Documents/print.pdf");

  std::vector<std::string> folders;
  platform::SetFileDialogResponder([&](const platform::FileDialogRequest& request) {
    folders.push_back(request.folder);
    return platform::FileDialogAnswer{folders.size() == 1 ? folder.path() + "/elsewhere/first" : "second", 0};
  });
  for (int i = 0; i < 2; ++i) {
    Printer()->BeginDoc();
    Printer()->Canvas()->TextOut(100, 100, "to a file");
    Printer()->EndDoc();
  }
  EXPECT_EQ(folders, (std::vector<std::string>{folder.path() + "/Documents", folder.path() + "/elsewhere"}));
  EXPECT_TRUE(Exists(folder.path() + "/elsewhere/second.pdf"));
  EXPECT_EQ(proposed(), folder.path() + "/elsewhere/print.pdf");
}

// A person who types a name as the print dialog comes up prints into that
// file, not into the one proposed.
TEST_F(Printing, ANameTypedAsThePrintDialogComesUpIsTheFilePrintedInto) {
  if (Printer()->Printers()->Count() > 0) GTEST_SKIP() << "this machine has printers";
  platform::SetPrintDialogResponder({});
  const std::string typed = folder.path() + "/typed.pdf";
  ASSERT_TRUE(platform::testing::TypeIntoStandardDialog([] {
    TPrintDialog dialog(nullptr);
    EXPECT_TRUE(dialog.Execute());
  }, typed));
  Printer()->BeginDoc();
  // Readable on paper: the default font is a screen font's height in the printer's far smaller dots.
  Printer()->Canvas()->Font()->SetSize(9);
  Printer()->Canvas()->TextOut(100, 100, "typed");
  Printer()->EndDoc();
  EXPECT_NE(PageText(typed, 1).find("typed"), std::string::npos);
  EXPECT_FALSE(Exists(pdf)) << "the proposed file";
}

// The paper lies as the program asks, unless the person turns it in the
// print dialog; the page's measures follow.
TEST_F(Printing, ThePaperLiesAsAskedAndThePageMeasuresFollow) {
  TPrinter* printer = Printer();
  for (TPrinterOrientation orientation : {poLandscape, poPortrait}) {
    printer->SetOrientation(orientation);
    PrintInto(pdf);
    EXPECT_EQ(printer->Orientation(), orientation) << "a responder leaves it";
    EXPECT_EQ(printer->PageWidth() > printer->PageHeight(), orientation == poLandscape);
    printer->BeginDoc();
    printer->Canvas()->TextOut(100, 100, "x");
    printer->EndDoc();
    const platform::testing::PrintedPage page = platform::testing::ReadPrintedPage(pdf);
    ASSERT_GT(page.width, 0);
    EXPECT_EQ(page.Landscape(), orientation == poLandscape);
  }
}

}  // namespace
