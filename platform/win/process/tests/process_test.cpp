/*
 * Checks how command lines are split, how child processes are started and waited for, and how
 * running processes are listed and opened. The children are mostly shell commands or small scripts
 * that report through their exit code or a file, which the test reads once the process has ended.
 * ScopedTempDir makes its folder the current one, so relative program names and output files land
 * there. A successful CreateProcessA hands back a process and a thread handle, and the caller
 * closes both.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/process/temp_dir.h"
#include "platform/win/process/command_line.h"
#include "platform/win/winapi.h"

namespace {

// In milliseconds; an upper limit that keeps a hanging child from blocking the run.
constexpr DWORD kPatience = 10000;

void WriteScript(const std::string& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  // Without the execute permission the script would not count as a program; MissingProgramsFail
  // relies on the same rule.
  chmod(path.c_str(), 0755);
}

// A file that does not exist reads as an empty string, so the comparison fails and shows what was
// expected.
std::string ReadAll(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Starts `commandLine`, waits for the end and returns the exit code.
DWORD RunToEnd(const char* commandLine, const char* directory = nullptr) {
  // CreateProcessA takes a writable command line, so it gets a copy and not the caller's literal.
  std::string line = commandLine;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  EXPECT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, directory, &startup, &started))
      << commandLine << " " << GetLastError();
  EXPECT_EQ(WaitForSingleObject(started.hProcess, kPatience), WAIT_OBJECT_0);
  // A value no child here returns, so a code that was never filled in shows up.
  DWORD code = 0xDEAD;
  EXPECT_TRUE(GetExitCodeProcess(started.hProcess, &code));
  EXPECT_TRUE(CloseHandle(started.hThread));
  EXPECT_TRUE(CloseHandle(started.hProcess));
  return code;
}

TEST(CommandLine, SplitsTheWin32Way) {
  // Backslashes are special only before a quote: a pair gives one, and an odd one left over makes
  // the quote literal, so \\\"q gives \"q while a\\b keeps both. Inside quotes a doubled quote
  // gives one. Later arguments join quoted and plain parts, ab"c d"e becoming abc de, but the
  // program name ends at its closing quote, so "a b"x gives two.
  struct Case {
    const char* line;
    std::vector<std::string> arguments;
  } cases[] = {
      {".\\update.exe -Silently -runbyzeto", {".\\update.exe", "-Silently", "-runbyzeto"}},
      {"\"c:\\program files\\a b.exe\" x", {"c:\\program files\\a b.exe", "x"}},
      {"p \"two words\"  tab\there", {"p", "two words", "tab", "here"}},
      {"p a\\\\b \\\\\\\"q", {"p", "a\\\\b", "\\\"q"}},
      {"p \"a\\\\\" b", {"p", "a\\", "b"}},
      {"p \"say \"\"hi\"\"\" \"\"", {"p", "say \"hi\"", ""}},
      {"p ab\"c d\"e", {"p", "abc de"}},
      {"c:\\dir\\prog.exe", {"c:\\dir\\prog.exe"}},
      {"  \"a b\"x y", {"a b", "x", "y"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::SplitCommandLine(c.line), c.arguments) << c.line;
}

TEST(Process, ReportsExitCodeAfterTheEnd) {
  EXPECT_EQ(RunToEnd("/bin/sh -c \"exit 3\""), 3u);

  char line[] = "/bin/sh -c \"sleep 1\"";
  STARTUPINFOA startup{};
  PROCESS_INFORMATION started{};
  ASSERT_TRUE(CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started));
  DWORD code = 0;
  // A wait of zero only polls: the child is still asleep, so it times out and the exit code reads
  // STILL_ACTIVE.
  EXPECT_EQ(WaitForSingleObject(started.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(GetExitCodeProcess(started.hProcess, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  // The thread handle ends with the process.
  EXPECT_EQ(WaitForSingleObject(started.hThread, kPatience), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(started.hProcess, &code));
  // The variable held STILL_ACTIVE before, so 0 can only come from the second query.
  EXPECT_EQ(code, 0u);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
}

TEST(Process, FindsProgramsInTheCurrentFolderWithOrWithoutExe) {
  platform::ScopedTempDir folder;
  // Writes its arguments one per line into args.txt in the folder it runs in, which shows both how
  // they were split and where it was started. Each run overwrites the file.
  WriteScript(folder.path() + "/update", "for a in \"$@\"; do echo \"$a\"; done > args.txt");
  mkdir((folder.path() + "/Sub").c_str(), 0755);
  struct Case {
    // In the last case the program is found in the test's current folder but runs in Sub, which is
    // given as ".\\sub": the folder's name matches whatever its case.
    const char* line;
    const char* directory;
    const char* output;
    const char* arguments;
  } cases[] = {
      {".\\update.exe -Silently -runbyzeto", nullptr, "args.txt", "-Silently\n-runbyzeto\n"},
      {".\\UPDATE.EXE \"two words\" \\\"q", nullptr, "args.txt", "two words\n\"q\n"},
      {"update x", nullptr, "args.txt", "x\n"},
      {"update.exe in-sub", ".\\sub", "Sub/args.txt", "in-sub\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunToEnd(c.line, c.directory), 0u) << c.line;
    EXPECT_EQ(ReadAll(folder.path() + "/" + c.output), c.arguments) << c.line;
  }
}

TEST(Process, MissingProgramsFail) {
  platform::ScopedTempDir folder;
  // The file exists but is not executable, and is reported just like a missing one.
  std::ofstream(folder.path() + "/plain.exe") << "not a program";
  struct Case {
    const char* line;
    DWORD error;
  } cases[] = {
      {".\\absent.exe", ERROR_FILE_NOT_FOUND},
      {"no-such-program-anywhere.exe -x", ERROR_FILE_NOT_FOUND},
      {".\\plain.exe", ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    STARTUPINFOA startup{};
    PROCESS_INFORMATION started{};
    EXPECT_FALSE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started));
    EXPECT_EQ(GetLastError(), c.error) << c.line;
    // WinExec returns the error code itself; a result above 31 means success.
    EXPECT_EQ(WinExec(c.line, SW_SHOW), c.error) << c.line;
  }
  char line[] = "/bin/true";
  STARTUPINFOA startup{};
  PROCESS_INFORMATION started{};
  // The program exists here, so the error must come from the missing start folder.
  EXPECT_FALSE(CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, ".\\missing", &startup, &started));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  EXPECT_GT(WinExec("/bin/true", SW_SHOW), 31u);
}

TEST(Process, PassesAnEnvironmentBlock) {
  platform::ScopedTempDir folder;
  char line[] = "/bin/sh -c \"echo $KX_A-$KX_B > env.txt\"";
  // Each entry ends in a zero byte and an empty entry ends the block; the literal's own terminator
  // supplies that last zero.
  char block[] = "KX_A=one\0KX_B=two\0";
  STARTUPINFOA startup{};
  PROCESS_INFORMATION started{};
  ASSERT_TRUE(CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, block, nullptr, &startup, &started));
  ASSERT_EQ(WaitForSingleObject(started.hProcess, kPatience), WAIT_OBJECT_0);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  EXPECT_EQ(ReadAll(folder.path() + "/env.txt"), "one-two\n");
}

TEST(ProcessList, NamesRunningPrograms) {
  HANDLE self = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, GetCurrentProcessId());
  ASSERT_NE(self, nullptr);
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameExA(self, nullptr, path, sizeof path);
  std::string own(path, length);
  EXPECT_EQ(own.substr(own.rfind('\\') + 1), "test_platform");
  char small[8];
  // The result leaves out the terminator: eight bytes hold seven characters of the path and the
  // closing zero.
  EXPECT_EQ(GetModuleFileNameExA(self, nullptr, small, sizeof small), 7u);
  EXPECT_EQ(std::string(small), own.substr(0, 7));
  CloseHandle(self);
  EXPECT_EQ(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, 0), nullptr);

  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
  PROCESSENTRY32 entry{};
  // dwSize tells the call how large the caller's structure is; one byte too few is refused.
  entry.dwSize = sizeof entry - 1;
  EXPECT_FALSE(Process32First(snapshot, &entry));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_LENGTH));
  entry.dwSize = sizeof entry;
  bool foundSelf = false;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (entry.th32ProcessID == GetCurrentProcessId()) {
      foundSelf = true;
      EXPECT_STREQ(entry.szExeFile, "test_platform");
      EXPECT_GE(entry.cntThreads, 1u);
    }
  }
  // Tells a list read to its end from one that broke off with another error.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(foundSelf);
  CloseHandle(snapshot);
}

TEST(ProcessList, OpensAChildAsAWaitableProcess) {
  char line[] = "/bin/sh -c \"exit 7\"";
  STARTUPINFOA startup{};
  PROCESS_INFORMATION started{};
  ASSERT_TRUE(CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started));
  // Opened while the first handles still exist. They are closed next, so the wait and the exit
  // code 7 have to come through this handle alone.
  HANDLE opened = OpenProcess(SYNCHRONIZE, FALSE, started.dwProcessId);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  // The child exits at once and may be gone before OpenProcess sees it, which says nothing about
  // the handle.
  if (!opened) GTEST_SKIP() << "ended before it could be opened";
  EXPECT_EQ(WaitForSingleObject(opened, kPatience), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(opened, &code));
  EXPECT_EQ(code, 7u);
  CloseHandle(opened);
}

}  // namespace
