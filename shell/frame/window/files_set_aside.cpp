#include "shell/frame/window/files_set_aside.h"

namespace {

constexpr char kHeading[] = "以下文件未能读取，为免覆盖其中的内容，已改名保存:\n\n";
constexpr char kLineStart[] = "    * ";
constexpr char kSetAsideAs[] = " 改名为 ";

// The user looks for the file with the desktop's tools, so it is named as they write it.
std::string HostForm(const std::string& path) {
  char shown[MAX_PATH * 3];
  const DWORD length = GetHostFormOfPathA(path.c_str(), sizeof shown, shown);
  return length > 0 && length < sizeof shown ? std::string(shown, length) : path;
}

}  // namespace

std::string FilesSetAsideText(const std::vector<SetAsideFile>& files) {
  std::string text = kHeading;
  for (const SetAsideFile& file : files)
    text.append(kLineStart).append(HostForm(file.path)).append(kSetAsideAs).append(HostForm(file.aside)).append("\n");
  return text;
}

void TellFilesSetAside(HWND owner) {
  const std::vector<SetAsideFile> files = TakeUntoldSetAsides();
  if (files.empty()) return;
  MessageBoxA(owner, FilesSetAsideText(files).c_str(), "提示", MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST);
}
