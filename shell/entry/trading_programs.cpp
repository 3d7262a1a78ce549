#include "shell/entry/trading_programs.h"

#include <cstdio>
#include <cstring>

#include "marketdata/custom_messages.h"
#include "platform/win/winapi.h"
#include "shell/dialogs/shell_box.h"
#include "shell/entry/user_files.h"

namespace {

constexpr int kPathSize = 1024;  // Exe<n>: at most 1,023 characters
constexpr int kNameSize = 64;    // Name<n>: at most 63
constexpr int kMessageSize = 160;
// ShellExecute's results up to this value are errors.
constexpr INT_PTR kLastShellError = 32;

constexpr char kEmptyPath[] = "无法运行下单程序 %s ，程序路径为空。  ";
constexpr char kPathTooDeep[] = "无法运行下单程序 %s ，安装路径太深。  ";
constexpr char kStartFailed[] = "无法运行下单程序 %s 。  ";

struct Program {
  // One character more than a path may have: a longer one shows, and is
  // refused rather than cut to another program's path.
  char path[kPathSize + 1] = {};
  char name[kNameSize] = {};
  bool PathTooLong() const { return std::strlen(path) >= static_cast<size_t>(kPathSize); }
};

Program ReadProgram(int number) {
  Program program;
  char key[16];
  std::snprintf(key, sizeof key, "Exe%d", number);
  GetPrivateProfileStringA("CONSIGN", key, "", program.path, sizeof program.path, kTradingIni);
  std::snprintf(key, sizeof key, "Name%d", number);
  GetPrivateProfileStringA("CONSIGN", key, "", program.name, sizeof program.name, kTradingIni);
  return program;
}

bool Fail(const char* format, const char* name) {
  char text[kMessageSize];
  std::snprintf(text, sizeof text, format, name);
  ShellBox(text, "错误", MB_OK | MB_ICONERROR);
  return false;
}

bool Start(const Program& program) {
  if (program.PathTooLong()) return Fail(kPathTooDeep, program.name);
  char full[kPathSize];
  LPSTR filePart = nullptr;
  const DWORD length = GetFullPathNameA(program.path, sizeof full, full, &filePart);
  if (length == 0 || length >= sizeof full) return Fail(kPathTooDeep, program.name);
  // The program's own folder, its trailing separator kept.
  char folder[kPathSize];
  const size_t folderLength = filePart && filePart > full ? static_cast<size_t>(filePart - full) : length;
  std::memcpy(folder, full, folderLength);
  folder[folderLength] = 0;
  const HINSTANCE result = ShellExecuteA(gMainFrameWnd, "open", full, nullptr, folder, SW_SHOWNORMAL);
  if (reinterpret_cast<INT_PTR>(result) <= kLastShellError) return Fail(kStartFailed, program.name);
  return true;
}

}  // namespace

bool StartTradingProgram(int number) {
  if (number < 0 || number >= kTradingProgramSlots) return false;
  const Program program = ReadProgram(number);
  if (!program.path[0]) return Fail(kEmptyPath, program.name);
  return Start(program);
}

bool StartFirstTradingProgram() {
  for (int number = 0; number < kTradingProgramSlots; ++number) {
    const Program program = ReadProgram(number);
    if (!program.path[0] || !program.name[0]) continue;
    Start(program);
    return true;
  }
  return false;
}
