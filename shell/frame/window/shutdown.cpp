// The frame's close: whether it may close, and the teardown in its fixed order.
#include <cstdio>
#include <cstring>

#include "feed/link/normal_clnt.h"
#include "feed/link/realdata_clnt.h"
#include "feed/requests/request_hooks.h"
#include "marketdata/blocks/block_group.h"
#include "marketdata/cache/data_io.h"
#include "marketdata/custom_messages.h"
#include "marketdata/theme.h"
#include "shell/frame/window/close_decision.h"
#include "shell/entry/block_catalogue.h"
#include "shell/frame/connection/links.h"
#include "shell/frame/window/messages.h"
#include "shell/frame/window/service_standins.h"
#include "shell/frame/window/unsaved_at_close.h"
#include "shell/frame/bars/status_bar.h"
#include "shell/frame/main_frame.h"
#include "shell/page/multi_view_main.h"
#include "shell/page/file_names.h"
#include "shell/page/save.h"
#include "shell/entry/user_files.h"

namespace {

constexpr char kExitQuestion[] = "退出金融投资分析系统？  ";
constexpr char kSaveDefaultQuestion[] = "对默认页面所作的修改不会被保存，是否另存当前页面？  ";
constexpr char kBlankCellFirst[] = "请先指定空白窗口的内容。  ";
constexpr int kWndPosFullScreen = 1;
constexpr int kWndPosMaximised = 2;
constexpr int kWndPosNormal = 0;
// The parts of the user's files the close writes, as the box names them.
constexpr char kFrameSettings[] = "主窗口设置";
constexpr char kColumnSchemes[] = "栏目方案";
constexpr char kLastPage[] = "最后打开的页面";

// The frame's [Parameter] keys, written together in one replacement of the
// file: each replacement waits for the disk twice (the file and its folder),
// which on a busy disk made the quit take seconds.
class ParameterWriter {
 public:
  ParameterWriter() : file_(UserFile(kUserSettingIni).path) {}
  void Text(const char* key, const char* value) { file_.WriteString("Parameter", key, value); }
  void Flag(const char* key, bool on) { Text(key, on ? "1" : "0"); }
  void Number(const char* key, int value) { file_.WriteInteger("Parameter", key, value); }
  // False when the file did not take the keys; the next start then uses the old values.
  bool Write() { return file_.UpdateFile(); }

 private:
  TMemIniFile file_;
};

// Whether the frame covers the desktop's work area. A host may flag a window
// maximised that never filled it (no window manager to carry the state out)
// or that was sized from outside since: it comes back as the window it was.
bool FillsWorkArea(TForm& frame) {
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  return frame.Width() >= work.right - work.left && frame.Height() >= work.bottom - work.top;
}

// The open page is remembered when its name was written, or when the file
// already held it: an unchanged name is not lost.
bool LastPageKept(const char* pageFile) {
  if (WriteLastPage(pageFile)) return true;
  char stored[kLastPageSize + 1];
  return ReadLastPage(stored) && std::strncmp(stored, pageFile, kLastPageSize - 1) == 0;
}

bool HasBlankCell(const TMultiViewMain& page) {
  for (const TMultiViewChild* view : page.Views())
    if (view->Attr.kind == VIEW_KIND_NONE) return true;
  return false;
}

}  // namespace

void TMFrame::FormCloseQuery(bool& canClose) {
  const char* pageFile = page_ ? page_->PageFile().c_str() : "";
  switch (QuestionOnClose(quitting_ != 0, pageFile)) {
    case CloseQuestion::kNone:
      canClose = true;
      return;
    case CloseQuestion::kExit:
      canClose = MessageBoxA(Handle(), kExitQuestion, "确认",
                             MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_TOPMOST) == IDYES;
      return;
    case CloseQuestion::kSaveDefault:
      break;
  }
  const int answer = MessageBoxA(Handle(), kSaveDefaultQuestion, "确认",
                                 MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3 | MB_TOPMOST);
  if (answer == IDNO) {
    canClose = true;
    return;
  }
  if (answer != IDYES || !page_) {
    canClose = answer == IDYES;
    return;
  }
  if (HasBlankCell(*page_)) {
    MessageBoxA(Handle(), kBlankCellFirst, "提示", MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
    canClose = false;
    return;
  }
  // Only a page that was saved lets the frame close: a save the user cancels
  // in the name dialog, or one that fails, leaves the program on the page.
  canClose = page_->SavePage(kSavePageAs) == SavePageResult::kSaved;
}

void TMFrame::FormClose(TCloseAction& action) {
  // The window goes at once; the teardown below waits for the disk.
  char position[64];
  const int state = FullScreen()                                             ? kWndPosFullScreen
                    : WindowState() == wsMaximized && FillsWorkArea(*this) ? kWndPosMaximised
                                                                           : kWndPosNormal;
  std::snprintf(position, sizeof position, "%d,%d,%d,%d,%d", state, Left(), Top(), Width(), Height());
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
  if (outsideWindow_) {
    PostMessageA(outsideWindow_, WM_OUTSIDE_HANDSHAKE, kHandshakeBye, 0);
    outsideWindow_ = nullptr;
  }
  reconnect_ = kReconnectOff;
  if (gNormalClnt) {
    RemoveRequestClient();
    delete gNormalClnt;
    gNormalClnt = nullptr;
  }
  delete gRealDataClnt;
  gRealDataClnt = nullptr;

  // What does not reach the user's files is told in one box at the end.
  UnsavedAtClose unsaved;
  ParameterWriter parameters;
  parameters.Flag("TickFirst", T1->Checked());
  parameters.Flag("TrendFirst", MenuItem94->Checked());
  parameters.Flag("Directbysell", Panel4->Visible() && Panel4->Height() > 0);
  parameters.Number("LastTheme", gCurrentTheme);
  parameters.Flag("QuoteBoard", Q1->Checked());
  parameters.Number("QuoteCol", quoteBoard_->columns);
  const BLOCKINFO* block = gBlockGroup ? gBlockGroup->FindBlockById(quoteBoard_->blockId) : nullptr;
  parameters.Text("QuoteBlock", block ? block->name : "");
  parameters.Text("WndPos", position);
  if (!parameters.Write()) unsaved.Add(kFrameSettings);
  if (gSaveColumnTables && !gSaveColumnTables()) unsaved.Add(kColumnSchemes);

  if (gAlarm) gAlarm->ShutDown(unsaved);
  delete gAlarm;
  gAlarm = nullptr;
  if (page_) {
    if (!page_->PageFile().IsEmpty() && !LastPageKept(page_->PageFile().c_str())) unsaved.Add(kLastPage);
    page_->Perform(WM_CLOSE, 0, 0);
    delete page_;
    page_ = nullptr;
  }
  if (HWND taskBar = FindWindowA("Shell_trayWnd", nullptr)) ShowWindow(taskBar, SW_SHOW);
  Timer1->SetEnabled(false);
  store_.reset();
  delete gBlockGroup;
  gBlockGroup = nullptr;
  DestroyMenuBarWindow();
  unsaved.AddSetAside(TakeUntoldSetAsides());
  unsaved.Tell();
  // The entry destroys the frame once the loop has ended.
  action = caHide;
}
