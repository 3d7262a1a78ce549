/*
 * Shows two forms: an editor in which the user retypes the keys of the hot-key table, and a
 * summary text whose button calls the handler it was given. The editor fills its grid from
 * gHotKeyTable when it is built. Its 确定 sends the key column through AcceptHotkeyCells and then
 * SaveHotKeys, and ends with mrOk only if both succeed. Grid rows stand for entry.position, not
 * for the table index, and both loading and accepting rely on that.
 */
#include "shell/commands/set_hotkey_dlg.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/windows/place_control.h"
#include "marketdata/hotkey_table.h"
#include "shell/commands/hotkey_edit.h"
#include "shell/dialogs/modal_showing.h"

namespace {

constexpr int kCaptionColumnWidth = 100;
constexpr int kKeyColumnWidth = 280;
constexpr int kRowHeight = 18;
constexpr char kNotSaved[] = "快捷键文件无法写入，快捷键没有保存。  ";

constexpr const char* kHelpLines[] = {
    "可以使用的键：",
    "CTRL  ALT  SHIFT  ENTER（回车）  TAB  BACKSPACE（退格）",
    "INSERT  DELETE  HOME  END  PAGEUP  PAGEDOWN",
    "UP（上）  LEFT（左）  DOWN（下）  RIGHT（右）  SPACE（空格）",
    "F1 至 F12，字母，数字，以及 ` - = \\ [ ] ; ' , . / * +",
    "",
    "CTRL、ALT、SHIFT、ENTER 须用“+”与其它键相连。",
    "",
    "例：",
    "CTRL+A      同时按下 CTRL 和 A",
    "81+ENTER    依次按下 8、1、回车",
    "0           按下 0",
};

constexpr const char* kSummaryLines[] = {
    "系统默认快捷键",
    "ESC               后退",
    "F1 或 01          成交明细列表",
    "F2 或 02          价量分布图",
    "F3 或 03          上证领先指标",
    "F4 或 04          深证领先指标",
    "F5 或 05          切换走势图与技术分析图",
    "F6 或 06          自选品种",
    "F7 或 07          窗口放大、还原",
    "F8 或 08          技术分析图周期循环",
    "F9 或 09          新闻",
    "F10 或 10         背景资料",
    "F12               网上交易",
    "0                 闪电图",
    "1 至 9、M、D      技术分析图周期切换",
    "16                信息地雷",
    ".0 至 .64         切换自定义页面",
    "← 和 →          报价窗口切换板块，走势图技术分析图查价",
    "Ctrl  + ← 和 →  闪电图、技术分析图向左、右移动整屏",
    "Shift + ← 和 →  闪电图、技术分析图向左、右移动半屏",
    "/ 和 *            技术分析指标循环",
    "-                 循环报价",
    "↑ 和 ↓          闪电图技术分析图放大、缩小，走势图历史回忆",
    "Del               技术分析图删除选中的指标或自画线",
    "Ctrl+S            页面循环",
    "Shift+Ctrl+S      反向页面循环",
    "Ctrl+Z            设为自选",
    "Ctrl+L            走势图、技术分析图显隐信息窗口",
    "Ctrl+O            技术分析图商品叠加",
    "Ctrl+A            技术分析图套利",
    "Ctrl+R            技术分析图坐标反转",
    "Ctrl+F            技术分析图指标管理",
    "Alt+F12           技术分析图画线",
    "Ctrl+M            报价窗口添加板块",
    "Ctrl+C            报价窗口关闭板块",
    "Ctrl+F4           关闭窗口",
    "Ctrl+P            全屏显示",
};

}  // namespace

// The grid and the help memo take the same rectangle over the tab control, and XPTabControl1Change
// shows one of them at a time. Created is called last, once the controls exist and the grid is
// filled.
TSetHotkeyDlg::TSetHotkeyDlg(TComponent* owner) : TForm(owner) {
  SetCaption("设置快捷键");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  Font()->SetName("宋体");
  Font()->SetHeight(-12);
  SetClientWidth(466);
  SetClientHeight(422);
  XPTabControl1 = PlaceControl<TXPTabControl>(this, this, 8, 8, 450, 370);
  XPTabControl1->Tabs()->Add("快捷键");
  XPTabControl1->Tabs()->Add("帮助");
  XPTabControl1->OnChange = [this](TObject*) { XPTabControl1Change(); };
  XPStringGrid1 = PlaceControl<TXPStringGrid>(this, this, 14, 34, 438, 338);
  XPStringGrid1->SetColCount(2);
  XPStringGrid1->SetRowCount(kHotKeyCount);
  XPStringGrid1->SetFixedCols(0);
  XPStringGrid1->SetFixedRows(0);
  XPStringGrid1->SetDefaultRowHeight(kRowHeight);
  XPStringGrid1->SetOptions(goVertLine | goEditing | goAlwaysShowEditor | goColSizing);
  XPStringGrid1->SetScrollBars(ssVertical);
  XPStringGrid1->SetColWidths(0, kCaptionColumnWidth);
  XPStringGrid1->SetColWidths(1, kKeyColumnWidth);
  // The key cell always has its editor and so the keyboard, and an editor keeps
  // Enter and Esc for itself: here they are the dialog's 确定 and 取消.
  XPStringGrid1->OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) {
    if (shift & (ssCtrl | ssAlt | ssShift)) return;
    if (key == VK_RETURN) {
      // A key set to 0 counts as used up, so the control does not act on it after the handler.
      key = 0;
      XPButton1Click();
    } else if (key == VK_ESCAPE) {
      key = 0;
      ModalResult = mrCancel;
    }
  };
  XPMemo1 = PlaceControl<TXPMemo>(this, this, 14, 34, 438, 338);
  for (const char* line : kHelpLines) XPMemo1->Lines()->Add(line);
  XPMemo1->SetReadOnly(true);
  XPMemo1->SetVisible(false);
  XPButton1 = PlaceControl<TXPButton>(this, this, 290, 388, 75, 25);
  XPButton1->SetCaption("确定");
  XPButton1->SetDefault(true);
  XPButton1->OnClick = [this](TObject*) { XPButton1Click(); };
  XPButton2 = PlaceControl<TXPButton>(this, this, 378, 388, 75, 25);
  XPButton2->SetCaption("取消");
  XPButton2->Cancel = true;
  XPButton2->ModalResult = mrCancel;

  for (int i = 0; i < kHotKeyCount; ++i) {
    const HOTKEYREC& entry = gHotKeyTable[i];
    // The extra byte stays zero and ends a caption that fills all kHotKeyCaptionSize bytes; the
    // copy takes a fixed number of bytes and relies on no terminator in the entry.
    char caption[kHotKeyCaptionSize + 1] = {};
    memcpy(caption, entry.caption, kHotKeyCaptionSize);
    char key[kHotKeyFullTextSize];
    GetHotkeyText(entry, key, sizeof key);
    // If entry 0 has position 5 it fills row 5, and AcceptHotkeyCells later reads cells[5] for
    // that same entry.
    XPStringGrid1->SetCells(0, entry.position, caption);
    XPStringGrid1->SetCells(1, entry.position, key);
  }
  XPStringGrid1->SetCol(1);
  Created();
}

// Tab 1 is 帮助 because it was added second; reordering the Add calls would swap the two pages.
void TSetHotkeyDlg::XPTabControl1Change() {
  const bool help = XPTabControl1->TabIndex() == 1;
  XPStringGrid1->SetVisible(!help);
  XPMemo1->SetVisible(help);
}

// Runs from the button and from Enter in the grid. The button is given no ModalResult of its own,
// so 确定 closes the form only when this method reaches mrOk at its end.
void TSetHotkeyDlg::XPButton1Click() {
  XPStringGrid1->SetEditorMode(false);
  std::vector<std::string> cells(kHotKeyCount);
  for (int row = 0; row < kHotKeyCount; ++row) {
    // Text beyond 255 bytes is cut here, which keeps a cell within the kHotkeyCellSize buffers of
    // AcceptHotkeyCells.
    char text[kHotkeyCellSize];
    snprintf(text, sizeof text, "%s", XPStringGrid1->Cells(1, row).c_str());
    cells[row] = text;
  }
  const bool accepted = AcceptHotkeyCells(gHotKeyTable, cells, [](const std::string& question) {
    return Application->MessageBox(question.c_str(), "错误", MB_YESNO | MB_ICONQUESTION) == IDYES;
  });
  // The cells are written back after a No as well, so that rows already corrected show their
  // canonical text while the user mends the refused one.
  for (int row = 0; row < kHotKeyCount; ++row) XPStringGrid1->SetCells(1, row, cells[row].c_str());
  if (!accepted) {
    ModalResult = mrNone;
    return;
  }
  if (!SaveHotKeys()) {
    // The keys hold for this run; the dialog stays for another try or Cancel.
    Application->MessageBox(kNotSaved, "错误", MB_OK | MB_ICONERROR);
    ModalResult = mrNone;
    return;
  }
  ModalResult = mrOk;
}

// The dialog lives on the stack for the length of the call; a result other than mrOk, such as that
// of Esc or 取消, gives false.
bool RunHotkeyEditor(TComponent* owner) {
  TSetHotkeyDlg dialog(owner);
  return ShowModalFlagged(dialog) == mrOk;
}

Thotkeydlg::Thotkeydlg(TComponent* owner, std::function<void()> openEditor)
    : TForm(owner), openEditor_(std::move(openEditor)) {
  SetCaption("快捷键说明");
  SetFormStyle(fsStayOnTop);
  Position = poScreenCenter;
  SetClientWidth(402);
  SetClientHeight(336);
  XPMemo1 = PlaceControl<TXPMemo>(this, this, 8, 8, 386, 284);
  for (const char* line : kSummaryLines) XPMemo1->Lines()->Add(line);
  XPMemo1->SetReadOnly(true);
  XPMemo1->SetScrollBars(ssBoth);
  // Without wrapping, the summary lines keep their two columns, and long ones are reached with the
  // scroll bar.
  XPMemo1->SetWordWrap(false);
  Button1 = PlaceControl<TXPButton>(this, this, 310, 302, 84, 25);
  Button1->SetCaption("确定");
  Button1->SetDefault(true);
  // Default and Cancel on one button make both Enter and Esc close the form.
  Button1->Cancel = true;
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  XPButton1 = PlaceControl<TXPButton>(this, this, 8, 302, 110, 25);
  XPButton1->SetCaption("自定义快捷键");
  XPButton1->OnClick = [this](TObject*) { XPButton1Click(); };
  Created();
}
