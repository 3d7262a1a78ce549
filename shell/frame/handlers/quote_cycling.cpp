/*
 * Turns typed text into a number of seconds and runs a small modal dialog around that parser. The
 * dialog starts from the caller's state and returns the new one, which the caller has to store:
 * nothing is kept here except the PageTime setting written on acceptance.
 */
#include "shell/frame/handlers/quote_cycling.h"

#include <cstdio>
#include <cstring>

#include "formula/dialogs/input_text_dlg.h"
#include "shell/dialogs/modal_showing.h"
#include "shell/dialogs/shell_box.h"
#include "shell/entry/user_files.h"

namespace {

// Gap between each button and the dialog's centre.
constexpr int kButtonGap = 2;

bool InRange(int seconds) { return seconds >= 0 && seconds <= kMaxPageTime; }

}  // namespace

bool ReadPageTime(const char* text, int current, int& pageTime) {
  const char* begin = text ? text : "";
  while (*begin == ' ') ++begin;
  const char* end = begin + std::strlen(begin);
  while (end > begin && end[-1] == ' ') --end;
  // Blank text puts `current` through the same range check, so a current value of 5000 is refused,
  // not kept.
  if (begin == end) {
    if (!InRange(current)) return false;
    pageTime = current;
    return true;
  }
  int seconds = 0;
  for (const char* c = begin; c < end; ++c) {
    if (*c < '0' || *c > '9') return false;
    seconds = seconds * 10 + (*c - '0');
    // Checked after each digit, so the next multiplication starts from 3600 at most and long input
    // cannot overflow: 36000 runs 3, 36, 360, 3600 and fails on the last digit.
    if (seconds > kMaxPageTime) return false;
  }
  pageTime = seconds;
  return true;
}

QuoteCycling RunQuoteCyclingDialog(TComponent* owner, const QuoteCycling& state) {
  TInputTextDlg dialog(owner);
  dialog.Setup("循环报价时间设定", "请输入秒数:", nullptr, 0, kPageTimeChars);
  char current[16];
  std::snprintf(current, sizeof current, "%d", state.pageTime);
  dialog.Edit1->SetText(current);
  const int centre = dialog.ClientWidth() / 2;
  dialog.Button1->SetCaption("开始循环");
  dialog.Button1->SetLeft(centre - kButtonGap - dialog.Button1->Width());
  dialog.Button2->SetCaption("停止循环");
  dialog.Button2->SetLeft(centre + kButtonGap);
  dialog.Button2->Cancel = false;

  // The old time is handed back with cycling off, so the next opening can offer it again.
  if (ShowModalFlagged(dialog) != mrOk) return {false, state.pageTime};
  int pageTime = 0;
  if (!ReadPageTime(dialog.Edit1->Text().c_str(), state.pageTime, pageTime)) {
    ShellBox(kPageTimeRangeText, "提示", MB_OK | MB_ICONWARNING);
    return state;
  }
  char value[16];
  std::snprintf(value, sizeof value, "%d", pageTime);
  if (!WritePrivateProfileStringA("Parameter", "PageTime", value, kProgramSettingIni))
    ShellBox("设置文件无法写入，循环显示的时间只用于本次运行。  ", "错误", MB_OK | MB_ICONERROR);
  return {pageTime != 0, pageTime};
}
