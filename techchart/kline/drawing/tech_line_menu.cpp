// The line menu that a right click on a drawing line opens (delete it,
// delete all, its properties) and the frame's line commands.
#include <algorithm>

#include "shell/dialogs/modal_flag.h"
#include "shell/view/command.h"
#include "techchart/dialogs/line_property_dlg.h"
#include "techchart/kline/form/tech_form.h"
#include "techchart/lines/line.h"

namespace {

constexpr int kFirstDayPeriod = 8;
constexpr int kLastDayPeriod = 12;

}  // namespace

void TTechForm::BuildLineMenu() {
  DelPopMenu = new TPopupMenu(this);
  DelPopMenu->AutoPopup = false;
  const auto add = [this](const char* caption, std::function<void()> click) {
    auto* item = new TMenuItem(this);
    item->SetCaption(caption);
    item->OnClick = [click](TObject*) { click(); };
    DelPopMenu->Items()->Add(item);
    return item;
  };
  DelLine = add("删除画线(&E)", [this] { DelLineClick(); });
  DelLine->Tag = -1;
  A1 = add("全部删除(&A)", [this] { A1Click(); });
  N35 = add("画线属性(&P)", [this] { N35Click(); });
  OnContextPopup = [this](TObject*, TPoint mousePos, bool& handled) { FormContextPopup(mousePos, handled); };
}

void TTechForm::FormContextPopup(TPoint mousePos, bool& handled) {
  // From the keyboard (Shift+F10, the Menu key): the chart's menu at the
  // cross-hair when it is shown, else at the chart's centre.
  const bool keyboard = mousePos.x == -1 && mousePos.y == -1;
  if (keyboard)
    mousePos = crossOn && crossPt.x >= 0 && crossPt.y >= 0 ? TPoint{crossPt.x, crossPt.y}
                                                           : TPoint{ClientWidth() / 2, ClientHeight() / 2};
  const TPoint screen = ClientToScreen(mousePos);
  // The chart's menus are its own; the page's cell menu is not asked.
  handled = true;
  for (DWORD i = 0; i < lineCount && !keyboard; ++i) {
    if (lines[i]->HitTest(POINT{mousePos.x, mousePos.y}) == -1) continue;
    DelLine->Tag = static_cast<int>(i);
    DelPopMenu->Popup(screen.x, screen.y);
    return;
  }
  PopupMenuAt(screen.x, screen.y);
}

void TTechForm::DelLineClick() {
  const int i = DelLine->Tag;
  if (i < 0 || static_cast<DWORD>(i) >= lineCount) return;
  DWORD index = static_cast<DWORD>(i);
  // Another figure's gesture ends first (a figure being placed is dropped,
  // which may move the menu's figure in the list).
  if (index == activeLine) {
    lineMode = 0;
    ReleaseLinePointer();
  } else {
    const TLine* target = lines[index];
    EndLineGesture();
    index = static_cast<DWORD>(std::find(lines, lines + lineCount, target) - lines);
    if (index >= lineCount) return;
  }
  RemoveLine(index);
  lineMode = 0;
  SaveLines();
  Refresh(true);
  cursorMode = 0;
}

void TTechForm::A1Click() {
  if (MessageBoxA(Handle(), "删除该品种当前周期上的所有自画线吗？  ", "确认", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) !=
      IDYES)
    return;
  DeleteAllLines();
  cursorMode = 0;
}

void TTechForm::N35Click() {
  int i = DelLine->Tag;
  if (i < 0 || static_cast<DWORD>(i) >= lineCount || timeCount == 0) return;
  // A gesture in progress ends before the dialog (a figure being placed is
  // dropped, which may move the menu's figure in the list).
  const TLine* target = lines[i];
  EndLineGesture();
  i = static_cast<int>(std::find(lines, lines + lineCount, target) - lines);
  if (static_cast<DWORD>(i) >= lineCount) return;
  TLine& line = *lines[i];
  LineProperty current;
  current.toolCode = line.toolCode;
  current.colour = line.colour;
  for (int k = 0; k < std::min<int>(line.anchorCount, 2); ++k) {
    current.time[k] = line.anchors[k].time;
    current.value[k] = line.anchors[k].value;
  }
  TLinePropertyDlg dialog(this, current, line.anchorCount);
  gInModal = 1;
  const int result = dialog.ShowModal();
  gInModal = 0;
  if (result == mrOk) ApplyLineProperty(static_cast<DWORD>(i), dialog.Result());
}

void TTechForm::ApplyLineProperty(DWORD index, const LineProperty& edited) {
  if (index >= lineCount || timeCount == 0) return;
  TLine& line = *lines[index];
  line.colour = edited.colour;
  const bool dayPeriod = Attr.period >= kFirstDayPeriod && Attr.period <= kLastDayPeriod;
  for (int k = 0; k < std::min<int>(edited.anchorCount, line.anchorCount); ++k) {
    // A date between two slots lands on the later one; past the last, on the last.
    const PACKTIME time = dayPeriod ? edited.time[k] & ~kPackTimeBits : edited.time[k];
    int slot = LowerBoundUInt(timeAxis, static_cast<int>(timeCount), time);
    if (slot >= static_cast<int>(timeCount)) slot = static_cast<int>(timeCount) - 1;
    line.anchors[k].time = timeAxis[slot];
    line.anchors[k].value = edited.value[k];
    line.context.AnchorToScreen(line.anchors[k]);
  }
  SaveLines();
  Refresh(true);
  cursorMode = 0;
}

int TTechForm::RunLineCommand(int command, LPARAM arg) {
  switch (command) {
    case kCmdDeleteAllLines:
      DeleteAllLines();
      return 1;
    case kCmdSpiralCalendar:
      projectionShown = arg != 0;
      Refresh(true);
      return 1;
    default:
      return 0;
  }
}
