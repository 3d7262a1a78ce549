#include "shell/frame/window/files_set_aside.h"

namespace {

constexpr char kHeading[] = "以下文件未能读取，为免覆盖其中的内容，已改名保存:\n\n";
constexpr char kLineStart[] = "    * ";
constexpr char kSetAsideAs[] = " 改名为 ";

}  // namespace

std::string FilesSetAsideText(const std::vector<SetAsideFile>& files) {
  std::string text = kHeading;
  for (const SetAsideFile& file : files)
    text.append(kLineStart).append(file.path).append(kSetAsideAs).append(file.aside).append("\n");
  return text;
}

void TellFilesSetAside(HWND owner) {
  const std::vector<SetAsideFile> files = TakeUntoldSetAsides();
  if (files.empty()) return;
  MessageBoxA(owner, FilesSetAsideText(files).c_str(), "提示", MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST);
}
