/*
 * Starts the configured trading programs through the shell and tells the user when one cannot be
 * run. The settings are read at each call, and each failure goes through Fail, which shows the
 * message and returns false for the caller to pass on.
 */
#include "shell/entry/trading_programs.h"

#include <cstdio>
#include <cstring>

#include "marketdata/custom_messages.h"
#include "platform/win/winapi.h"
#include "shell/dialogs/shell_box.h"
#include "shell/entry/trading_program_list.h"

namespace {

// The longest format with the longest name.
constexpr int kMessageSize = 64 + kTradingProgramNameSize;
// ShellExecute's results up to this value are errors.
constexpr INT_PTR kLastShellError = 32;

constexpr char kEmptyPath[] = "无法运行下单程序 %s ，程序路径为空。  ";
constexpr char kPathTooDeep[] = "无法运行下单程序 %s ，安装路径太深。  ";
constexpr char kStartFailed[] = "无法运行下单程序 %s 。  ";

bool Fail(const char* format, const char* name) {
  char text[kMessageSize];
  std::snprintf(text, sizeof text, format, name);
  ShellBox(text, "错误", MB_OK | MB_ICONERROR);
  return false;
}

bool Start(const TradingProgram& program) {
  if (program.PathTooLong()) return Fail(kPathTooDeep, program.name);
  char full[kTradingProgramPathSize];
  char folder[kTradingProgramPathSize];
  if (!TradingProgramLocation(program.path, full, folder)) return Fail(kPathTooDeep, program.name);
  // The folder becomes the program's working directory, so its relative paths resolve beside its
  // own file.
  const HINSTANCE result = ShellExecuteA(gMainFrameWnd, "open", full, nullptr, folder, SW_SHOWNORMAL);
  if (reinterpret_cast<INT_PTR>(result) <= kLastShellError) return Fail(kStartFailed, program.name);
  return true;
}

}  // namespace

bool StartTradingProgram(int number) {
  if (number < 0 || number >= kTradingProgramSlots) return false;
  const TradingProgram program = ReadTradingProgram(number);
  // Tested before Start, where an empty path could not be made full and would be reported as too
  // deep.
  if (!program.path[0]) return Fail(kEmptyPath, program.name);
  return Start(program);
}

bool StartFirstTradingProgram() {
  for (int number = 0; number < kTradingProgramSlots; ++number) {
    const TradingProgram program = ReadTradingProgram(number);
    if (!program.path[0] || !program.name[0]) continue;
    // The result is dropped on purpose: true means that a program is configured, and a failed
    // start has already been shown.
    Start(program);
    return true;
  }
  return false;
}
