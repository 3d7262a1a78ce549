// Starting host programs and watching them end. Internal to platform/.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/win/process/kernel_object.h"

namespace platform {

// A process named by id; its handle is not waitable.
class ProcessObject : public KernelObject {
 public:
  explicit ProcessObject(int pid) : pid_(pid) {}
  int Pid() const { return pid_; }

 private:
  int pid_;
};

// A process started here: signalled when it ends.
class ChildProcess final : public ProcessObject {
 public:
  using ProcessObject::ProcessObject;
  bool Waitable() const override { return true; }
  bool IsSignaled() const override { return exited_; }
  // STILL_ACTIVE while it runs.
  DWORD ExitCode() const;
  void SetExited(DWORD exitCode);

 private:
  bool exited_ = false;  // guarded by WaitLock()
  DWORD exitCode_ = 0;
};

// The host path of a program written as the program writes it (GBK, see
// CreateProcessA for the rules), or empty when there is none. `search` looks
// for a bare name in the program folder, the current folder and PATH.
std::string FindProgram(const std::string& name, bool search);

// Starts `program` (an absolute host path) with host arguments (UTF-8, the
// first is the program's name for itself) in `directory` (empty: the current
// one) with `environment` ("NAME=value" entries; null: the caller's). Returns
// 0 or a Win32 error code.
DWORD StartProcess(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& directory, const std::vector<std::string>* environment,
                   std::shared_ptr<ChildProcess>* child);

// A process started here that has not ended, or null.
std::shared_ptr<ChildProcess> FindChild(int pid);

}  // namespace platform
