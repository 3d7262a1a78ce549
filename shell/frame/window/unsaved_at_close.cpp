/*
 * Puts what a close failed to write, and the files it set aside, into one message and shows it in
 * a single box, or shows nothing when both lists are empty.
 */
#include "shell/frame/window/unsaved_at_close.h"

#include "shell/dialogs/shell_box.h"
#include "shell/frame/window/files_set_aside.h"

namespace {

constexpr char kHeading[] = "退出时以下内容无法写入文件，没有保存:\n\n";
constexpr char kLineStart[] = "    * ";

}  // namespace

std::string UnsavedAtClose::Text() const {
  std::string text;
  if (!parts_.empty()) {
    text = kHeading;
    for (const char* part : parts_) text.append(kLineStart).append(part).append("\n");
  }
  // The extra newline separates the files from the parts above; without parts the text starts
  // directly with the files.
  if (!setAside_.empty()) text.append(text.empty() ? "" : "\n").append(FilesSetAsideText(setAside_));
  return text;
}

void UnsavedAtClose::Tell() const {
  if (Empty()) return;
  if (parts_.empty()) {
    ShellBox(Text().c_str(), "提示", MB_OK | MB_ICONEXCLAMATION);
  } else {
    ShellBox(Text().c_str(), "错误", MB_OK | MB_ICONERROR);
  }
}
