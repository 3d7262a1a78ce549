// Starting programs: CreateProcessA, WinExec, GetExitCodeProcess.
#include "platform/win/process/process.h"

#include <sys/stat.h>

#include <cstring>

#include "platform/win/process/command_line.h"
#include "platform/win/process/handles.h"
#include "platform/win/files/paths.h"
#include "platform/win/process/process_launch.h"
#include "platform/win/text/text.h"

namespace {

// Has to stay above 31, the limit by which a WinExec caller tells success from an error code.
constexpr UINT kWinExecStarted = 33;

// An entry ends at its zero byte and an empty entry ends the block: "A=1\0B=2\0\0" gives two
// entries, and a block that starts with a zero byte gives none.
std::vector<std::string> EnvironmentFromBlock(const char* block) {
  std::vector<std::string> entries;
  for (const char* p = block; *p; p += std::strlen(p) + 1) entries.push_back(platform::GbkToUtf8(p));
  return entries;
}

bool IsFolder(const std::string& hostPath) {
  struct stat info;
  return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                    BOOL, DWORD creationFlags, LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA,
                    LPPROCESS_INFORMATION processInformation) {
  if (!processInformation || (creationFlags & CREATE_UNICODE_ENVIRONMENT)) return Fail(ERROR_INVALID_PARAMETER);
  std::vector<std::string> arguments = platform::SplitCommandLine(commandLine);
  std::string program;
  if (applicationName && *applicationName) {
    // With `search` false only the place the name itself maps to is tried, not the program folder
    // or PATH.
    program = platform::FindProgram(applicationName, false);
    if (arguments.empty()) arguments.push_back(applicationName);
  } else {
    if (arguments.empty()) return Fail(ERROR_INVALID_PARAMETER);
    program = platform::FindProgram(arguments[0], true);
  }
  if (program.empty()) return Fail(ERROR_FILE_NOT_FOUND);

  std::string directory;
  if (currentDirectory && *currentDirectory) {
    directory = platform::HostPath(currentDirectory);
    if (!IsFolder(directory)) return Fail(ERROR_DIRECTORY);
  }
  // Converted only now, because FindProgram above takes the name in GBK.
  for (std::string& argument : arguments) argument = platform::GbkToUtf8(argument);
  std::vector<std::string> block;
  if (environment) block = EnvironmentFromBlock(static_cast<const char*>(environment));

  std::shared_ptr<platform::ChildProcess> child;
  // A null environment means the caller's own, while an empty block is passed as a list with no
  // entries, so the two must stay apart.
  if (DWORD error = platform::StartProcess(program, arguments, directory, environment ? &block : nullptr, &child)) {
    return Fail(error);
  }
  processInformation->hProcess = platform::RegisterHandle(child);
  processInformation->hThread = platform::RegisterHandle(child);
  processInformation->dwProcessId = static_cast<DWORD>(child->Pid());
  processInformation->dwThreadId = static_cast<DWORD>(child->Pid());
  return TRUE;
}

UINT WinExec(LPCSTR commandLine, UINT) {
  if (!commandLine) return 0;
  // CreateProcessA takes a writable command line, so it gets a copy rather than the caller's
  // constant string.
  std::string line = commandLine;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
    // Only these errors have a WinExec code; others, such as ERROR_ACCESS_DENIED, become 0.
    switch (GetLastError()) {
      case ERROR_FILE_NOT_FOUND: return ERROR_FILE_NOT_FOUND;
      case ERROR_PATH_NOT_FOUND: return ERROR_PATH_NOT_FOUND;
      case ERROR_BAD_EXE_FORMAT: return ERROR_BAD_FORMAT;
      default: return 0;
    }
  }
  // Closing both handles does not end the program: the watcher thread holds its own reference to
  // the child until it exits.
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return kWinExecStarted;
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
  // A handle from OpenProcess on a process not started here holds a plain ProcessObject, which has
  // no exit code, so it is refused as invalid.
  auto child = platform::LookupHandleAs<platform::ChildProcess>(process);
  if (!child) return Fail(ERROR_INVALID_HANDLE);
  if (!exitCode) return Fail(ERROR_INVALID_PARAMETER);
  *exitCode = child->ExitCode();
  return TRUE;
}
