#include "shell/entry/web_link.h"

#include "marketdata/custom_messages.h"
#include "shell/dialogs/shell_box.h"

namespace {

// ShellExecute's results up to this value are errors.
constexpr INT_PTR kLastShellError = 32;

}  // namespace

bool OpenInBrowser(const char* address) {
  const HINSTANCE result = ShellExecuteA(gMainFrameWnd, "open", "IEXPLORE.EXE", address, nullptr, SW_SHOWNORMAL);
  if (reinterpret_cast<INT_PTR>(result) > kLastShellError) return true;
  ShellBox("无法启动浏览器。  ", "错误", MB_OK | MB_ICONERROR);
  return false;
}
