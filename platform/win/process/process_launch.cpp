/*
 * Finds a program's host file, spawns it, and turns its end into a signalled object. StartProcess
 * takes the path FindProgram gives, records the child by pid in a shared map and hands it to a
 * detached thread that blocks in waitpid. That thread removes the map entry, then stores the exit
 * code under WaitLock and announces the change. The map holds weak references under its own lock;
 * the thread's strong reference keeps the child alive until it ends, even with no handle left
 * open.
 */
#include "platform/win/process/process_launch.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "platform/win/files/paths.h"
#include "platform/win/process/process.h"
#include "platform/win/files/program_location.h"
#include "platform/win/process/threads.h"

extern char** environ;

namespace platform {
namespace {

constexpr char kProgramSuffix[] = ".exe";
constexpr size_t kProgramSuffixLength = sizeof kProgramSuffix - 1;
constexpr DWORD kSignalExitBase = 128;

struct Children {
  std::mutex lock;
  std::map<int, std::weak_ptr<ChildProcess>> running;
};

// Allocated once and not destroyed, so a detached watcher thread can still use the lock and map
// while static objects are torn down at exit.
Children& TheChildren() {
  static Children* children = new Children;
  return *children;
}

bool IsProgramFile(const std::string& hostPath) {
  struct stat info;
  return stat(hostPath.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(hostPath.c_str(), X_OK) == 0;
}

bool EndsWithProgramSuffix(const std::string& name) {
  // The name must be longer than the suffix: a file called just ".exe" would leave an empty name
  // once stripped.
  if (name.size() <= kProgramSuffixLength) return false;
  for (size_t i = 0; i < kProgramSuffixLength; ++i) {
    char c = name[name.size() - kProgramSuffixLength + i];
    if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != kProgramSuffix[i]) return false;
  }
  return true;
}

// The name as written, then without ".exe".
std::vector<std::string> NameVariants(const std::string& name) {
  std::vector<std::string> variants{name};
  if (EndsWithProgramSuffix(name)) variants.push_back(name.substr(0, name.size() - kProgramSuffixLength));
  return variants;
}

std::vector<std::string> SearchFolders() {
  std::vector<std::string> folders{OwnFolder(), CurrentFolder()};
  const char* path = getenv("PATH");
  std::string list = path ? path : "";
  size_t begin = 0;
  // Empty PATH entries are skipped: "/bin::/usr/bin" gives "/bin" and "/usr/bin". Setting `begin`
  // to one past the end of the list is what stops the loop.
  while (begin <= list.size()) {
    size_t end = list.find(':', begin);
    if (end == std::string::npos) end = list.size();
    if (end > begin) folders.push_back(list.substr(begin, end - begin));
    begin = end + 1;
  }
  return folders;
}

// The child changes to its own folder before the program is executed, so a relative path would be
// resolved from the wrong place.
std::string Absolute(const std::string& hostPath) {
  return hostPath.empty() || hostPath[0] == '/' ? hostPath : CurrentFolder() + '/' + hostPath;
}

DWORD Win32ErrorFromSpawn(int error) {
  switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
    case ENOMEM:
    case EAGAIN: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_INVALID_PARAMETER;
  }
}

DWORD ExitCodeFromStatus(int status) {
  if (WIFEXITED(status)) return static_cast<DWORD>(WEXITSTATUS(status));
  // A child killed by signal 9 reports 128 + 9 = 137.
  if (WIFSIGNALED(status)) return kSignalExitBase + static_cast<DWORD>(WTERMSIG(status));
  return 0;
}

void WatchForExit(std::shared_ptr<ChildProcess> child) {
  std::thread([child = std::move(child)] {
    int status = 0;
    pid_t reaped;
    do {
      // A signal handled by this thread can interrupt the wait, which is then simply repeated.
      reaped = waitpid(child->Pid(), &status, 0);
    } while (reaped < 0 && errno == EINTR);
    {
      Children& children = TheChildren();
      std::lock_guard<std::mutex> guard(children.lock);
      // Removed before the exit is announced, so whoever sees this child signalled no longer gets
      // it from FindChild.
      children.running.erase(child->Pid());
    }
    // If waitpid fails there is no status to read; the child is still marked as ended, with code
    // 0, so that nobody waits on it forever.
    child->SetExited(reaped < 0 ? 0 : ExitCodeFromStatus(status));
  }).detach();
}

// The pointers lead into `strings`, which must outlive them unchanged. The closing null is the end
// mark posix_spawn needs for both arguments and environment.
std::vector<char*> PointersTo(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

DWORD ChildProcess::ExitCode() const {
  std::lock_guard<std::mutex> guard(WaitLock());
  return exited_ ? exitCode_ : STILL_ACTIVE;
}

void ChildProcess::SetExited(DWORD exitCode) {
  {
    // Both fields change under one lock, so ExitCode cannot see the child as ended with its code
    // not yet set.
    std::lock_guard<std::mutex> guard(WaitLock());
    exitCode_ = exitCode;
    exited_ = true;
  }
  NotifySignalChange();
}

std::string FindProgram(const std::string& name, bool search) {
  if (name.empty()) return {};
  bool bare = name.find('\\') == std::string::npos && name.find('/') == std::string::npos;
  if (!bare || !search) {
    for (const std::string& variant : NameVariants(name)) {
      std::string host = HostPath(variant.c_str());
      if (IsProgramFile(host)) return Absolute(host);
    }
    return {};
  }
  // Both spellings are tried in one folder before the next: "tool" in the program folder wins over
  // "tool.exe" in a PATH folder.
  for (const std::string& folder : SearchFolders()) {
    if (folder.empty()) continue;
    for (const std::string& variant : NameVariants(name)) {
      // The folder is a host path and the name is in the program's form, so the folder is
      // converted first and HostPath maps the joined path as one.
      std::string host = HostPath((ProgramFormOf(folder) + '\\' + variant).c_str());
      if (IsProgramFile(host)) return Absolute(host);
    }
  }
  return {};
}

DWORD StartProcess(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& directory, const std::vector<std::string>* environment,
                   std::shared_ptr<ChildProcess>* child) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  // The child starts with no signal blocked, whatever the calling thread blocks.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> argv = PointersTo(arguments);
  std::vector<char*> envp;
  if (environment) envp = PointersTo(*environment);
  pid_t pid = 0;
  int error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(),
                          environment ? envp.data() : environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself instead of setting errno.
  if (error != 0) return Win32ErrorFromSpawn(error);

  auto started = std::make_shared<ChildProcess>(pid);
  {
    Children& children = TheChildren();
    std::lock_guard<std::mutex> guard(children.lock);
    children.running[pid] = started;
  }
  // The watch starts after the child is in the map; a program that ends at once could otherwise be
  // erased before it was added, leaving a stale entry.
  WatchForExit(started);
  *child = std::move(started);
  return 0;
}

std::shared_ptr<ChildProcess> FindChild(int pid) {
  Children& children = TheChildren();
  std::lock_guard<std::mutex> guard(children.lock);
  auto it = children.running.find(pid);
  // The weak reference gives null if the object is already gone, the same answer as for an unknown
  // pid.
  return it == children.running.end() ? nullptr : it->second.lock();
}

}  // namespace platform
