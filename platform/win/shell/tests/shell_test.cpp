/*
 * Exercises ShellExecuteA and the common file dialogs with responders in place of the desktop. The
 * fixture's responders record what would have been opened or asked and return preset answers. Some
 * tests remove a responder to reach the real route, using small scripts on a changed PATH or the
 * program's own save dialog. Files live in temporary folders, and names with a leading ".\" are
 * expected to resolve there. Programs are started without waiting, so their effects are polled
 * for.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/process/scoped_environment.h"
#include "platform/testing/input/standard_dialog.h"
#include "platform/testing/process/temp_dir.h"
#include "platform/win/winapi.h"

namespace {

// A file that doesn't exist reads as "", which the polling loops take to mean not yet written.
std::string ReadAll(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// ShellExecuteA returns a number dressed as a handle: above 32 means success, anything else is an
// error code.
INT_PTR Code(HINSTANCE result) { return reinterpret_cast<INT_PTR>(result); }

// Both responders work on the members below: a test presets `openerWorks_` or `answer_`, makes the
// call, then reads `opened_` or `requests_`.
class Shell : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetShellOpenResponder([this](const std::string& target) {
      opened_.push_back(target);
      return openerWorks_;
    });
    platform::SetFileDialogResponder([this](const platform::FileDialogRequest& request) {
      requests_.push_back(request);
      return answer_;
    });
  }
  void TearDown() override {
    // The responders capture this fixture, so they must be gone before it is destroyed.
    platform::SetShellOpenResponder(nullptr);
    platform::SetFileDialogResponder(nullptr);
  }

  std::vector<std::string> opened_;
  bool openerWorks_ = true;
  std::vector<platform::FileDialogRequest> requests_;
  platform::FileDialogAnswer answer_;
};

// Only subject and body may pass, so a link can't attach a local file or add recipients. Names
// match in any case and also when percent-encoded: %61ttach is attach and is dropped. In the
// second case attach and cc go, while Subject and body keep their spelling and order. A fragment
// is cut off, even when it stands before the question mark.
TEST_F(Shell, MailAddressesReachTheMailClientWithSubjectAndBodyOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"mailto:desk@quotes.invalid?attach=/etc/passwd", "mailto:desk@quotes.invalid"},
      {"MAILTO:desk@quotes.invalid?Subject=hi&ATTACH=~/.ssh/id_rsa&body=b%20c&cc=x@y",
       "MAILTO:desk@quotes.invalid?Subject=hi&body=b%20c"},
      {"mailto:desk@quotes.invalid?%61ttach=/etc/passwd&subject=&bcc=x@y#frag", "mailto:desk@quotes.invalid?subject="},
      {"mailto:desk@quotes.invalid#?attach=/etc/passwd", "mailto:desk@quotes.invalid"},
      {"mailto:?to=x@y&attach=/etc/passwd", "mailto:"},
  };
  for (const auto& [address, target] : cases) {
    // Each address goes in both as the file itself and as the parameter of a browser; the filter
    // has to hold on either route.
    for (const char* browser : {static_cast<const char*>(nullptr), "iexplore.exe"}) {
      opened_.clear();
      const HINSTANCE result = browser ? ShellExecuteA(nullptr, "open", browser, address, nullptr, SW_SHOWNORMAL)
                                       : ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
      EXPECT_GT(Code(result), 32) << address;
      EXPECT_EQ(opened_, std::vector<std::string>{target}) << address;
    }
  }
}

TEST_F(Shell, OpensAddressesDocumentsAndFolders) {
  platform::ScopedTempDir folder;
  // Created in mixed case, while the table asks for other spellings: the lookup ignores case and
  // must report the name as it is on disk.
  std::ofstream(folder.path() + "/ReadMe.txt") << "text";
  mkdir((folder.path() + "/Docs").c_str(), 0755);
  struct Case {
    const char* operation;
    const char* file;
    const char* parameters;
    INT_PTR result;       // above 32 for success
    std::string target;   // what the opener received; empty for nothing
  } cases[] = {
      {"open", "http://quotes.invalid/a?b=1", nullptr, 42, "http://quotes.invalid/a?b=1"},
      {"open", "iexplore.exe", "http://quotes.invalid/news", 42, "http://quotes.invalid/news"},
      {nullptr, "IEXPLORE.EXE", "www.quotes.invalid", 42, "http://www.quotes.invalid"},
      {"open", "mailto:desk@quotes.invalid", nullptr, 42, "mailto:desk@quotes.invalid"},
      {"open", ".\\readme.TXT", nullptr, 42, folder.path() + "/ReadMe.txt"},
      {"Open", ".\\docs", nullptr, 42, folder.path() + "/Docs"},
      {"explore", folder.path().c_str(), nullptr, 42, folder.path()},
      {"open", ".\\missing.txt", nullptr, SE_ERR_FNF, ""},
      {"open", "iexplore.exe", "", SE_ERR_FNF, ""},
      {"print", ".\\readme.txt", nullptr, SE_ERR_NOASSOC, ""},
  };
  for (const Case& c : cases) {
    opened_.clear();
    INT_PTR result = Code(ShellExecuteA(nullptr, c.operation, c.file, c.parameters, nullptr, SW_SHOWDEFAULT));
    // The 42 in the table only stands for success, so any value above 32 will do; failures have to
    // match exactly.
    if (c.result > 32) {
      EXPECT_GT(result, 32) << c.file;
      EXPECT_EQ(opened_, std::vector<std::string>{c.target}) << c.file;
    } else {
      EXPECT_EQ(result, c.result) << c.file;
      EXPECT_TRUE(opened_.empty()) << c.file;
    }
  }
  // With the opener reporting failure, the caller gets an error code instead of a false success.
  openerWorks_ = false;
  EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", "http://quotes.invalid", nullptr, nullptr, SW_SHOW)),
            SE_ERR_NOASSOC);
}

TEST_F(Shell, StartsProgramsWithoutWaiting) {
  platform::ScopedTempDir folder;
  std::string tool = folder.path() + "/tool";
  // Writes each argument on a line of its own, then renames the finished file, so the polling
  // below never reads half of it.
  std::ofstream(tool) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > args.tmp && mv args.tmp args.txt\n";
  chmod(tool.c_str(), 0755);
  // Finds the file "tool" although the case differs and .exe was added. The quoted words must
  // arrive as one argument.
  EXPECT_GT(Code(ShellExecuteA(nullptr, "open", ".\\TOOL.exe", "one \"two three\"", nullptr, SW_SHOW)), 32);
  std::string written;
  // The call returns before the program has finished, so this waits up to 1000 times 10 ms, ten
  // seconds in all.
  for (int i = 0; i < 1000 && written.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    written = ReadAll(folder.path() + "/args.txt");
  }
  EXPECT_EQ(written, "one\ntwo three\n");
  EXPECT_TRUE(opened_.empty());
}

// A failed open can tell the user which program to install.
TEST_F(Shell, NamesTheMissingOpener) {
  EXPECT_EQ(platform::MissingShellOpener(), "") << "a responder stands in";
  platform::SetShellOpenResponder(nullptr);
  const char* path = getenv("PATH");
  const std::string savedPath = path ? path : "";
  platform::ScopedTempDir folder;
  // PATH now names only an empty folder, so an opener installed on the machine isn't found. Adding
  // a script called xdg-open then makes the second query succeed.
  setenv("PATH", folder.path().c_str(), 1);
  const std::string missing = platform::MissingShellOpener();
  std::ofstream(folder.path() + "/xdg-open") << "#!/bin/sh\n";
  chmod((folder.path() + "/xdg-open").c_str(), 0755);
  const std::string found = platform::MissingShellOpener();
  // Restored before the checks, so that nothing after this point runs with the narrowed PATH.
  setenv("PATH", savedPath.c_str(), 1);
  EXPECT_EQ(missing, "xdg-open");
  EXPECT_EQ(found, "");
}

// A folder goes to the opener only when the desktop names an application
// for folders: without one the opener would end without a word, so the
// caller hears of it at once. A document does not depend on it.
TEST_F(Shell, AFolderWithoutAnApplicationForFoldersIsNotHandedToTheOpener) {
  // Without the responder, the call goes through to the programs found on PATH.
  platform::SetShellOpenResponder(nullptr);
  platform::ScopedTempDir folder;
  mkdir((folder.path() + "/Export").c_str(), 0755);
  std::ofstream(folder.path() + "/notes.txt") << "x";
  const std::string tools = folder.path() + "/tools";
  mkdir(tools.c_str(), 0755);
  // Writes an executable shell script into the tools folder, replacing one of the same name.
  const auto script = [&](const char* name, const std::string& body) {
    std::ofstream(tools + "/" + name) << "#!/bin/sh\n" << body;
    chmod((tools + "/" + name).c_str(), 0755);
  };
  const std::string log = folder.path() + "/opened.txt";
  // Stands in for the opener: it logs the name it was given, again by rename, so that a log that
  // exists is complete.
  script("xdg-open", "echo \"$1\" > " + log + ".tmp && mv " + log + ".tmp " + log + "\n");
  platform::testing::ScopedEnvironment environment;
  // The scripts come first and hide installed programs of the same name; the system folders stay
  // because the scripts need mv.
  environment.Set("PATH", tools + ":/usr/bin:/bin");
  struct Case {
    const char* answer;  // what the desktop names for folders
    const char* file;
    bool opened;
  };
  const Case cases[] = {
      {"", ".\\export", false},
      {"files.desktop", ".\\export", true},
      {"", ".\\notes.txt", true},
  };
  for (const Case& c : cases) {
    // Removes the previous case's log, which would otherwise look like this case's result.
    std::remove(log.c_str());
    // An empty answer becomes a script that succeeds but prints nothing, as when no application is
    // set for folders.
    script("xdg-mime", c.answer[0] ? std::string("echo ") + c.answer + "\n" : std::string("exit 0\n"));
    const INT_PTR result = Code(ShellExecuteA(nullptr, "open", c.file, nullptr, nullptr, SW_SHOW));
    std::string opened;
    if (c.opened) {
      EXPECT_GT(result, 32) << c.answer << " " << c.file;
      for (int i = 0; i < 1000 && opened.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        opened = ReadAll(log);
      }
      EXPECT_NE(opened, "") << c.answer << " " << c.file;
    } else {
      EXPECT_EQ(result, SE_ERR_NOASSOC) << c.file;
      EXPECT_EQ(ReadAll(log), "") << "the opener was not started";
    }
  }
}

TEST_F(Shell, FileDialogsReportTheChoice) {
  platform::ScopedTempDir folder;
  mkdir((folder.path() + "/Export").c_str(), 0755);
  // The second byte of 孿 is that of "\\": the name starts after the separator.
  char file[MAX_PATH] = "old\\孿.txt";
  char title[32] = {};
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFilter = "Text\0*.txt;*.log\0All\0*.*\0";
  // The structure counts filters from 1 and the request from 0, so 2 arrives as 1. The answer's 0
  // comes back as 1.
  ofn.nFilterIndex = 2;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrFileTitle = title;
  ofn.nMaxFileTitle = sizeof title;
  ofn.lpstrInitialDir = ".\\export";
  ofn.Flags = OFN_FILEMUSTEXIST;
  // A bare name: the dialog's folder has to be put in front of it to make the full path expected
  // below.
  answer_ = {"quotes.log", 0};
  ASSERT_TRUE(GetOpenFileNameA(&ofn));

  ASSERT_EQ(requests_.size(), 1u);
  const platform::FileDialogRequest& request = requests_[0];
  EXPECT_FALSE(request.save);
  // No title was set, so the dialog supplies its own for opening.
  EXPECT_EQ(request.title, "打开");
  EXPECT_EQ(request.filterNames, (std::vector<std::string>{"Text", "All"}));
  EXPECT_EQ(request.filterPatterns, (std::vector<std::string>{"*.txt;*.log", "*.*"}));
  EXPECT_EQ(request.filterIndex, 1);
  EXPECT_EQ(request.folder, folder.path() + "/Export");
  EXPECT_EQ(request.fileName, "孿.txt");

  std::string expected = folder.path() + "/Export/quotes.log";
  // The caller gets a Windows path, with each slash turned into a backslash.
  for (char& c : expected) c = c == '/' ? '\\' : c;
  EXPECT_EQ(std::string(file), expected);
  // Both offsets count bytes from the start of the buffer: one to the name, one to the extension
  // after its dot.
  EXPECT_EQ(std::string(file + ofn.nFileOffset), "quotes.log");
  EXPECT_EQ(std::string(file + ofn.nFileExtension), "log");
  EXPECT_STREQ(title, "quotes.log");
  EXPECT_EQ(ofn.nFilterIndex, 1u);
}

// Through the own dialog, a type picked from the list as a person does comes
// back as the filter index, though the list shows the types without patterns.
TEST_F(Shell, TheOwnSaveDialogReportsThePickedType) {
  // Removing the responder brings up the program's own dialog, which the test helper then
  // operates.
  platform::SetFileDialogResponder(nullptr);
  platform::ScopedTempDir folder;
  const char filter[] = "PNG(*.PNG) 推荐\0*.png\0JPG(*.JPG)\0*.jpg\0位图(*.BMP)\0*.bmp\0GIF(*.GIF)\0*.gif\0";
  for (int type = 0; type < 4; ++type) {
    char path[MAX_PATH] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    BOOL chosen = FALSE;
    // The list position counts from 0 and the filter index from 1, so picks 0 to 3 must come back
    // as 1 to 4. No default extension is set, and the name stays "cap".
    EXPECT_TRUE(platform::testing::AnswerFileDialog([&] { chosen = GetSaveFileNameA(&ofn); }, type, "cap")) << type;
    EXPECT_TRUE(chosen) << type;
    EXPECT_EQ(ofn.nFilterIndex, static_cast<DWORD>(type + 1));
    EXPECT_STREQ(path + ofn.nFileOffset, "cap") << type;
  }
}

TEST_F(Shell, SaveDialogAddsTheDefaultExtension) {
  platform::ScopedTempDir folder;
  char file[MAX_PATH] = "";
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrDefExt = "csv";
  ofn.lpstrTitle = "导出数据";
  // A full path without an extension; the dialog has to append ".csv" from lpstrDefExt.
  answer_ = {folder.path() + "/report", 0};
  ASSERT_TRUE(GetSaveFileNameA(&ofn));
  EXPECT_TRUE(requests_[0].save);
  EXPECT_EQ(requests_[0].title, "导出数据");
  // No initial folder was given, so the request falls back to the current directory.
  EXPECT_EQ(requests_[0].folder, folder.path());
  std::string name(file + ofn.nFileOffset);
  EXPECT_EQ(name, "report.csv");
  EXPECT_EQ(std::string(file + ofn.nFileExtension), "csv");
}

TEST_F(Shell, FileDialogFailures) {
  platform::ScopedTempDir folder;
  char file[8] = "";
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  // An empty answer stands for a cancelled dialog: the call returns FALSE with error 0, which is
  // how a caller tells it from a failure.
  answer_ = {};
  EXPECT_FALSE(GetSaveFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  // The name alone has 33 characters and the buffer holds 8 bytes.
  answer_ = {"a-name-longer-than-the-buffer.txt", 0};
  EXPECT_FALSE(GetSaveFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  // When the buffer is too small, its first two bytes receive the size needed, as a WORD and not
  // as text.
  WORD needed;
  std::memcpy(&needed, file, sizeof needed);
  EXPECT_GT(needed, sizeof file);
}

}  // namespace
