/*
 * Tells whether a process runs one of the configured trading programs. The path of the process's
 * executable and the path in each slot are both turned into a file identity, the volume serial
 * number with the file index, and the identities are compared. A relative path or a different
 * spelling of the same file therefore still matches.
 */
#include "shell/entry/trading_partner.h"

#include "shell/entry/trading_program_list.h"

namespace {

struct FileIdentity {
  DWORD volume = 0, high = 0, low = 0;
  bool operator==(const FileIdentity&) const = default;
};

bool IdentityOf(const char* path, FileIdentity* identity) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened this way, so a slot that names
  // only a folder gets no identity and matches nothing.
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = GetFileInformationByHandle(file, &information) != 0;
  CloseHandle(file);
  if (known) *identity = {information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
  return known;
}

}  // namespace

bool RunsASetUpTradingProgram(DWORD process) {
  if (!process) return false;
  HANDLE handle = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, process);
  if (!handle) return false;
  char running[kTradingProgramPathSize];
  const DWORD length = GetModuleFileNameExA(handle, nullptr, running, sizeof running);
  CloseHandle(handle);
  FileIdentity runs;
  // A path that fills the buffer may have been cut: it names no file for sure.
  if (length == 0 || length >= sizeof running - 1 || !IdentityOf(running, &runs)) return false;
  for (int number = 0; number < kTradingProgramSlots; ++number) {
    const TradingProgram program = ReadTradingProgram(number);
    char full[kTradingProgramPathSize];
    char folder[kTradingProgramPathSize];
    FileIdentity setUp;
    if (program.path[0] && !program.PathTooLong() && TradingProgramLocation(program.path, full, folder) &&
        IdentityOf(full, &setUp) && setUp == runs)
      return true;
  }
  return false;
}
