#include "shell/entry/web_link.h"

#include <string>

#include "marketdata/custom_messages.h"
#include "shell/dialogs/shell_box.h"

namespace {

// ShellExecute's results up to this value are errors.
constexpr INT_PTR kLastShellError = 32;

}  // namespace

bool OpenInBrowser(const char* address) {
  const HINSTANCE result = ShellExecuteA(gMainFrameWnd, "open", "IEXPLORE.EXE", address, nullptr, SW_SHOWNORMAL);
  if (reinterpret_cast<INT_PTR>(result) > kLastShellError) return true;
  // The desktop's opener stands for the browser; when it is not installed the
  // message names it, so the user knows what to install.
  std::string text = "无法启动浏览器。  ";
  const std::string missing = platform::MissingShellOpener();
  if (!missing.empty()) text += "\n未找到 " + missing + "。";
  ShellBox(text.c_str(), "错误", MB_OK | MB_ICONERROR);
  return false;
}
