#include "shell/frame/window/unsaved_at_close.h"

#include "shell/dialogs/shell_box.h"

namespace {

constexpr char kHeading[] = "退出时以下内容无法写入文件，没有保存:\n\n";
constexpr char kLineStart[] = "    * ";

}  // namespace

std::string UnsavedAtClose::Text() const {
  std::string text = kHeading;
  for (const char* part : parts_) text.append(kLineStart).append(part).append("\n");
  return text;
}

void UnsavedAtClose::Tell() const {
  if (!Empty()) ShellBox(Text().c_str(), "错误", MB_OK | MB_ICONERROR);
}
