// Running processes from /proc: OpenProcess, GetModuleFileNameExA and the
// tool-help snapshot.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win/process/handles.h"
#include "platform/win/process/kernel_object.h"
#include "platform/win/process/process.h"
#include "platform/win/process/process_launch.h"
#include "platform/win/files/program_location.h"
#include "platform/win/text/text.h"

namespace {

// Fields of /proc/PID/stat after the command name: state is field 3.
constexpr int kStatParentField = 4;
constexpr int kStatThreadsField = 20;
// Reported for each process alike; the real priority is not read.
constexpr LONG kNormalPriorityBase = 8;

std::string ProcFile(int pid, const char* name) { return "/proc/" + std::to_string(pid) + "/" + name; }

// 0 or errno.
int ReadProgramFile(int pid, std::string* path) {
  char target[4096];
  // readlink writes no terminating zero, so the path is built from the returned length.
  ssize_t length = readlink(ProcFile(pid, "exe").c_str(), target, sizeof target - 1);
  if (length < 0) return errno;
  path->assign(target, static_cast<size_t>(length));
  return 0;
}

struct ProcessRecord {
  DWORD pid;
  DWORD parent;
  DWORD threads;
  std::string exeFile;  // GBK
};

// False when the stat file cannot be read, as when the process ended after it was listed, or when
// it has no name in parentheses.
bool ReadProcess(int pid, ProcessRecord* record) {
  std::ifstream file(ProcFile(pid, "stat"));
  std::string stat;
  if (!std::getline(file, stat)) return false;
  size_t open = stat.find('(');
  // The name may itself hold spaces and parentheses, so it runs from the first "(" to the last
  // ")". In "12 (a) b) S 1" the name is "a) b", and the fields that follow start with "S" as
  // number 3, which makes the parent, field 4, equal to 1.
  size_t close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  record->pid = static_cast<DWORD>(pid);
  record->parent = 0;
  record->threads = 1;
  for (int number = 3; fields >> field && number <= kStatThreadsField; ++number) {
    if (number == kStatParentField) record->parent = static_cast<DWORD>(std::strtoul(field.c_str(), nullptr, 10));
    if (number == kStatThreadsField) record->threads = static_cast<DWORD>(std::strtoul(field.c_str(), nullptr, 10));
  }
  std::string program;
  // The program file's name is preferred because the kernel cuts the name in stat to 15
  // characters; that one serves only when the link cannot be read. Without a "/" the rfind result
  // wraps to 0 and the whole string is kept.
  std::string name = ReadProgramFile(pid, &program) == 0 ? program.substr(program.rfind('/') + 1)
                                                          : stat.substr(open + 1, close - open - 1);
  record->exeFile = platform::Utf8ToGbk(name);
  return true;
}

class Snapshot final : public platform::KernelObject {
 public:
  std::vector<ProcessRecord> processes;
  // Index of the record the next call reports. It belongs to the snapshot, so callers sharing a
  // handle share the position.
  size_t next = 0;
};

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

BOOL Report(HANDLE snapshot, LPPROCESSENTRY32 entry, bool first) {
  auto list = platform::LookupHandleAs<Snapshot>(snapshot);
  if (!list) return Fail(ERROR_INVALID_HANDLE);
  // The caller must set dwSize beforehand; a structure smaller than this one is refused before
  // anything is written to it.
  if (!entry || entry->dwSize < sizeof(PROCESSENTRY32)) return Fail(ERROR_BAD_LENGTH);
  if (first) list->next = 0;
  if (list->next >= list->processes.size()) return Fail(ERROR_NO_MORE_FILES);
  const ProcessRecord& process = list->processes[list->next++];
  // Kept across the clearing below, so the caller can pass the same entry to Process32Next without
  // setting dwSize again. Fields not filled in here read as zero.
  DWORD size = entry->dwSize;
  *entry = PROCESSENTRY32{};
  entry->dwSize = size;
  entry->th32ProcessID = process.pid;
  entry->cntThreads = process.threads;
  entry->th32ParentProcessID = process.parent;
  entry->pcPriClassBase = kNormalPriorityBase;
  // One byte is left for the terminator, so a longer name is cut to MAX_PATH - 1 bytes.
  size_t length = std::min(process.exeFile.size(), sizeof entry->szExeFile - 1);
  std::memcpy(entry->szExeFile, process.exeFile.data(), length);
  entry->szExeFile[length] = '\0';
  return TRUE;
}

}  // namespace

HANDLE OpenProcess(DWORD, BOOL, DWORD processId) {
  int pid = static_cast<int>(processId);
  // Refuses 0 and also ids above 2147483647, which turn negative in the cast.
  if (pid <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Children started here come first, since their handle can be waited on and has an exit code.
  // One that has ended is no longer found and is treated like any other process.
  if (auto child = platform::FindChild(pid)) return platform::RegisterHandle(child);
  struct stat info;
  // The empty name makes this "/proc/PID/", which exists as long as the process does.
  if (stat(ProcFile(pid, "").c_str(), &info) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string program;
  // Only a denied link refuses the handle. Other failures let it through, and GetModuleFileNameExA
  // then reports them when it reads the link itself.
  if (ReadProgramFile(pid, &program) == EACCES) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return platform::RegisterHandle(std::make_shared<platform::ProcessObject>(pid));
}

DWORD GetModuleFileNameExA(HANDLE process, HMODULE module, LPSTR fileName, DWORD size) {
  auto target = platform::LookupHandleAs<platform::ProcessObject>(process);
  if (!target || module) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (!fileName || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::string program;
  // The link is read at each call, so a handle whose process has ended since it was opened fails
  // here with ERROR_INVALID_HANDLE.
  if (int error = ReadProgramFile(target->Pid(), &program)) {
    SetLastError(error == EACCES ? ERROR_ACCESS_DENIED : ERROR_INVALID_HANDLE);
    return 0;
  }
  std::string path = platform::ProgramFormOf(program);
  // With `size` 8, a path of 20 bytes is cut to 7 plus the terminator, and 7 is returned.
  size_t length = std::min<size_t>(path.size(), size - 1);
  std::memcpy(fileName, path.data(), length);
  fileName[length] = '\0';
  return static_cast<DWORD>(length);
}

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD) {
  if (!(flags & TH32CS_SNAPPROCESS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  DIR* proc = opendir("/proc");
  if (!proc) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  auto snapshot = std::make_shared<Snapshot>();
  while (const dirent* entry = readdir(proc)) {
    char* end = nullptr;
    long pid = std::strtol(entry->d_name, &end, 10);
    ProcessRecord record;
    // Entries such as "self" or "12x" are not whole numbers and are passed over, as are processes
    // that vanish before they can be read.
    if (pid > 0 && *end == '\0' && ReadProcess(static_cast<int>(pid), &record)) snapshot->processes.push_back(record);
  }
  closedir(proc);
  // readdir promises no order; sorting makes the walk go by rising process id.
  std::sort(snapshot->processes.begin(), snapshot->processes.end(),
            [](const ProcessRecord& a, const ProcessRecord& b) { return a.pid < b.pid; });
  return platform::RegisterHandle(std::move(snapshot));
}

// Starts again at the first record, so one snapshot can be walked repeatedly and gives the same
// list, whatever has started or ended since.
BOOL Process32First(HANDLE snapshot, LPPROCESSENTRY32 entry) { return Report(snapshot, entry, true); }
BOOL Process32Next(HANDLE snapshot, LPPROCESSENTRY32 entry) { return Report(snapshot, entry, false); }
