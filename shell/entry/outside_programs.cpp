/*
 * Starts outside programs and opens folders, pages and mail for the frame's menus. Open goes
 * through the shell, which picks the program for a target; Run creates a process from a command
 * line with arguments. Apart from the web page, which OpenInBrowser handles, a failed start ends
 * in a message box and false. The relative program paths depend on the current directory.
 */
#include "shell/entry/outside_programs.h"

#include <cstdio>

#include "shell/frame/window/messages.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/theme.h"
#include "shell/dialogs/shell_box.h"
#include "shell/entry/web_link.h"

namespace {

// ShellExecute's results up to this value are errors.
constexpr INT_PTR kLastShellError = 32;
constexpr int kHelpPathSize = 256;
constexpr UINT kErrorBox = MB_OK | MB_ICONERROR;

// The shell returns a number dressed as an instance handle, so it is compared as an integer: 33 is
// a success, 32 an error.
bool Started(HINSTANCE result) { return reinterpret_cast<INT_PTR>(result) > kLastShellError; }

bool Open(HWND frame, const char* target, const char* failure) {
  if (Started(ShellExecuteA(frame, "open", target, nullptr, nullptr, SW_SHOWNORMAL))) return true;
  ShellBox(failure, "错误", kErrorBox);
  return false;
}

// A new process of the command line, its handles let go at once.
bool Run(char* commandLine) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  // Closing the handles does not end the new process; keeping them would leak two handles for each
  // start.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace

bool StartUpdater() {
  char command[] = ".\\update.exe -runbyzeto";
  if (Run(command)) return true;
  ShellBox("无法启动更新程序，升级失败。  ", "提示", kErrorBox);
  return false;
}

bool StartCalculator(HWND frame) { return Open(frame, "profcal.exe", "无法启动计算器。   "); }

bool StartThemeTool(HWND frame) {
  char command[128];
  // The handle travels as decimal text; window handles fit in 32 bits, so the cast to int loses
  // nothing.
  std::snprintf(command, sizeof command, ".\\usertool.exe HWND:%d MSG:%d THEME:%d",
                static_cast<int>(reinterpret_cast<intptr_t>(frame)), static_cast<int>(WM_DISPLAY_CHANGED),
                gCurrentTheme);
  if (Run(command)) return true;
  ShellBox("启动配置程序失败。  ", "错误", kErrorBox);
  return false;
}

bool OpenUserDirectory(HWND frame) { return Open(frame, gUserDir, "无法打开用户配置文件所在的目录。  "); }

bool OpenHelp(HWND frame) {
  char help[kHelpPathSize] = {};
  GetPrivateProfileStringA("AppTitle", "Help", "", help, sizeof help, "..\\cfg\\setting.ini");
  if (!help[0]) {
    ShellBox("找不到帮助文件!", "提示", kErrorBox);
    return false;
  }
  return Open(frame, help, "无法打开帮助。  ");
}

bool OpenFaqPage() {
  char address[256];
  std::snprintf(address, sizeof address, "%s%s", kMakerWebAddress, kFaqPage);
  return OpenInBrowser(address);
}

bool WriteSupportMail(HWND frame) { return Open(frame, kSupportMail, "无法启动邮件编辑程序。  "); }
