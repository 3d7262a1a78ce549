/*
 * Builds the stay-on-top window that edits the engine's alarm list. Grid row r shows list entry r
 * - 1, and the click handlers turn the selected row back into an index by that rule. A handler
 * that changes the list redraws the grid from it and then calls PostRebuild, so the grid holds
 * nothing but text that can be rebuilt from the engine. The two check boxes write straight into
 * the engine's switches. The window can be built without an engine, so handlers that need one test
 * the pointer first.
 */
#include "trading/windows/alarm_list_dlg.h"

#include <cstdio>
#include <string>

#include "foundation/windows/place_control.h"
#include "shell/dialogs/modal_flag.h"
#include "shell/dialogs/modal_showing.h"
#include "shell/frame/window/service_standins.h"
#include "trading/alarm/alarm_engine.h"
#include "trading/alarm/instrument_text.h"
#include "trading/windows/alarm_win.h"
#include "trading/windows/modify_alert.h"
#include "trading/windows/text_measure.h"

namespace {

constexpr int kColumns = 8;
// The last of the eight columns. The order must match the headings in the constructor and the
// cells array in RefreshGrid.
constexpr int kStateColumn = 7;
constexpr int kPickerMode = 3;
// One space against two: both look blank in the grid, yet BaseGridDrawCell can tell the states
// apart. An empty cell means a row without an alarm.
const char* const kArmedCell = " ";
const char* const kFiredCell = "  ";

// A limit that is not set gives an empty cell, not a number.
std::string LimitText(float value, int decimals) { return IsSet(value) ? FormatDecimals(value, decimals) : ""; }

std::string TitleOf(STKPTR instrument) { return InstrumentName(instrument) + "(" + InstrumentCode(instrument) + ")"; }

}  // namespace

TAlartfm::TAlartfm(TComponent* owner, TAlarmEngine* engine) : TForm(owner), engine_(engine) {
  SetCaption("预警设置");
  SetFormStyle(fsStayOnTop);
  Position = poDesktopCenter;
  Font()->SetName("宋体");
  Font()->SetHeight(-12);
  SetClientHeight(320);

  MainMenu1 = new TMainMenu(this);
  // A null click leaves OnClick unset. The two top menus need no handler, and the close item gets
  // its own below because it calls Hide, which is not one of the TAlartfm click methods.
  auto add = [this](TMenuItem* parent, const char* caption, void (TAlartfm::*click)()) {
    auto* item = new TMenuItem(MainMenu1);
    item->SetCaption(caption);
    if (click) item->OnClick = [this, click](TObject*) { (this->*click)(); };
    parent->Add(item);
    return item;
  };
  TMenuItem* control = add(MainMenu1->Items(), "控制(&C)", nullptr);
  add(control, "报警记录(&W)", &TAlartfm::tbToolBar1Click);
  add(control, "添加行(&A)", &TAlartfm::BAddClick);
  add(control, "删除行(&D)", &TAlartfm::BEraiseClick);
  add(control, "清空列表(&E)", &TAlartfm::BRemoveAllClick);
  TMenuItem* close = add(control, "关闭(&C)", nullptr);
  close->OnClick = [this](TObject*) { Hide(); };
  TMenuItem* view = add(MainMenu1->Items(), "显示(&V)", nullptr);
  N8 = add(view, "工具栏(&T)", &TAlartfm::N8Click);
  N8->SetChecked(true);
  SetMenu(MainMenu1);

  ToolBar1 = PlaceControl<TPanel>(this, this, 0, 0, 100, 30);
  ToolBar1->SetAlign(alTop);
  ToolBar1->SetBevelOuter(bvNone);
  // Holds the address of the field to fill, so one loop can create the buttons and still store
  // each in its own member.
  struct Button {
    TXPButton** button;
    const char* caption;
    int left;
    int width;
    void (TAlartfm::*click)();
  };
  const Button buttons[] = {{&BAdd, "添加", 4, 60, &TAlartfm::BAddClick},
                            {&BModify, "修改", 66, 60, &TAlartfm::BModifyClick},
                            {&BEraise, "删除", 128, 60, &TAlartfm::BEraiseClick},
                            {&BRemoveAll, "清空列表", 200, 72, &TAlartfm::BRemoveAllClick},
                            {&tbToolBar1, "报警记录", 274, 72, &TAlartfm::tbToolBar1Click}};
  // The handler copies the method pointer out of the table, which is a local and gone by the time
  // a button is clicked.
  for (const Button& b : buttons) {
    *b.button = PlaceControl<TXPButton>(this, ToolBar1, b.left, 3, b.width, 24);
    (*b.button)->SetCaption(b.caption);
    (*b.button)->OnClick = [this, click = b.click](TObject*) { (this->*click)(); };
  }

  Panel1 = PlaceControl<TPanel>(this, this, 0, 0, 100, 28);
  Panel1->SetAlign(alBottom);
  Panel1->SetBevelOuter(bvNone);
  CBSound = PlaceControl<TXPCheckBox>(this, Panel1, 8, 5, 160, 18);
  CBSound->SetCaption("预警时播放声音");
  CBPopWin = PlaceControl<TXPCheckBox>(this, Panel1, 180, 5, 180, 18);
  CBPopWin->SetCaption("预警时弹出提示窗口");
  CBPopWin->SetVisible(false);

  BaseGrid = PlaceControl<TStringGrid>(this, this, 0, 0, 100, 100);
  BaseGrid->SetAlign(alClient);
  BaseGrid->SetColCount(kColumns);
  BaseGrid->SetRowCount(2);
  BaseGrid->SetFixedCols(0);
  BaseGrid->SetFixedRows(1);
  BaseGrid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRowSelect);
  static const char* const kHeadings[kColumns] = {"代码",     "名称",       "价格上限",         "价格下限",
                                                  "现手上限", "成交量上限", "持仓（金额）上限", "状态"};
  for (int c = 0; c < kColumns; ++c) BaseGrid->SetCells(c, 0, kHeadings[c]);
  // Measured after the font is set above, because the column widths and row height are multiples
  // of this one character's size.
  const SIZE letter = MeasureText(Font(), "商");
  const int w = letter.cx;
  for (int c = 0; c < 5; ++c) BaseGrid->SetColWidths(c, 4 * w + 10);
  BaseGrid->SetColWidths(5, 5 * w + 10);
  BaseGrid->SetColWidths(6, 8 * w + 10);
  BaseGrid->SetColWidths(7, 28);
  BaseGrid->SetDefaultRowHeight(letter.cy + 4);
  // The columns add up to 33 * w + 98: five of 4 * w + 10, then 5 * w + 10, 8 * w + 10 and 28.
  // That leaves 20 pixels over; with w = 12 the columns take 494 and the window 514. A changed
  // column width has to be carried into this sum.
  SetWidth(33 * w + 118);
  BaseGrid->OnDrawCell = [this](TObject*, int col, int row, TRect rect, TGridDrawState) {
    BaseGridDrawCell(col, row, rect);
  };
  BaseGrid->OnDblClick = [this](TObject*) { BModifyClick(); };
  // Esc hides the window wherever the keyboard is, on a tool button too.
  KeyPreview = true;
  OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
    if (key != VK_ESCAPE) return;
    // A key set to 0 counts as handled and does not go on to the focused control.
    key = 0;
    Hide();
  };

  // The boxes are loaded before their OnClick handlers are attached, so setting them here cannot
  // call back and write to the engine.
  if (engine_) {
    CBSound->SetChecked(engine_->soundOn != 0);
    CBPopWin->SetChecked(engine_->popUpOn != 0);
  }
  CBSound->OnClick = [this](TObject*) { CBSoundClick(); };
  CBPopWin->OnClick = [this](TObject*) { CBPopWinClick(); };
  OnClose = [](TObject*, TCloseAction& action) { action = caHide; };
  RefreshGrid();
  Created();
}

bool RefuseWhenAlarmListFull(const TAlarmEngine& engine, HWND owner) {
  if (!engine.AlarmListFull()) return false;
  MessageBoxA(owner, "报警项目个数已达到上限，无法添加。  ", "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
  return true;
}

// Topmost like the form itself, and owned by it; returns the button pressed.
int TAlartfm::Box(const char* text, const char* caption, UINT type) {
  return MessageBoxA(Handle(), text, caption, type | MB_TOPMOST);
}

// Rebuilds the rows from the engine's list in list order. Without an engine, or with an empty
// list, the heading and one blank row remain.
void TAlartfm::RefreshGrid() {
  const int count = engine_ ? engine_->Alarms.GetCount() : 0;
  // Three alarms need four rows with the heading; an empty list still gets two.
  BaseGrid->SetRowCount(count > 0 ? count + 1 : 2);
  // Without this, the first data row would keep the texts of the last alarm after the list became
  // empty.
  for (int c = 0; c < kColumns; ++c) BaseGrid->SetCells(c, 1, "");
  for (int i = 0; i < count; ++i) {
    const AlarmData& alarm = engine_->Alarms.GetData()[i];
    const STKPTR instrument = alarm.instrument;
    const int decimals = InstrumentDecimals(instrument);
    // Price limits take the instrument's own decimals; the lots, volume and amount limits are
    // shown whole.
    const std::string cells[kColumns] = {InstrumentCode(instrument),
                                         InstrumentName(instrument),
                                         LimitText(alarm.priceUpper, decimals),
                                         LimitText(alarm.priceLower, decimals),
                                         LimitText(alarm.curLotsLimit, 0),
                                         LimitText(alarm.volumeLimit, 0),
                                         LimitText(alarm.amountLimit, 0),
                                         alarm.triggerBits ? kFiredCell : kArmedCell};
    for (int c = 0; c < kColumns; ++c) BaseGrid->SetCells(c, i + 1, cells[c].c_str());
  }
  BaseGrid->Invalidate();
}

// Needs a non-null engine_, which its callers have tested.
void TAlartfm::ListEdited() {
  RefreshGrid();
  if (TAlarmWin* fired = engine_->AlarmWindow(); fired && fired->Visible()) fired->RefreshList();
}

void TAlartfm::BaseGridDrawCell(int col, int row, const TRect& rect) {
  if (col != kStateColumn || row < 1) return;
  const AnsiString cell = BaseGrid->Cells(col, row);
  if (cell.IsEmpty()) return;
  // Armed: a green disc; fired: a red one.
  TCanvas* canvas = BaseGrid->Canvas();
  const bool armed = cell == AnsiString(kArmedCell);
  canvas->Brush()->SetColor(armed ? static_cast<TColor>(RGB(0, 160, 0)) : static_cast<TColor>(RGB(220, 0, 0)));
  canvas->Pen()->SetColor(clBlack);
  const int left = rect.Left + 5;
  const int top = rect.Top + 1;
  // At most 14 pixels, and in a low row two less than its height: 16 pixels give a disc of 14, 12
  // pixels one of 10.
  const int size = std::min(14, static_cast<int>(rect.Bottom - rect.Top) - 2);
  canvas->Ellipse(left, top, left + size, top + size);
}

// Asks for the instrument first and the conditions second; giving up at either step leaves the
// list as it was. Room is tested before both, so nobody fills in a dialog for an alarm that cannot
// be stored.
void TAlartfm::BAddClick() {
  if (!engine_) return;
  if (RefuseWhenAlarmListFull(*engine_, Handle())) return;
  STKPTR picked;
  gInModal = 1;
  // Without a picker installed this counts as nothing chosen.
  const bool chosen = gRunSelStockDlg && gRunSelStockDlg(this, kPickerMode, 0, picked);
  gInModal = 0;
  if (!chosen) return;
  TModifyAlert dialog(this, EmptyAlarm(picked));
  dialog.Label5->SetCaption(TitleOf(picked).c_str());
  if (ShowModalFlagged(dialog) != mrOk) return;
  AlarmData alarm = dialog.Alarm();
  // A negative result means that nothing was added, so there is no row to show and no rebuild to
  // ask for.
  if (engine_->AddAlarm(alarm) < 0) return;
  RefreshGrid();
  engine_->PostRebuild();
}

// Takes the alarm out of the list while it is edited and puts it back whatever the dialog's
// result. OK brings the new conditions and clears the trigger; cancel puts back the copy with its
// trigger as it was. The row is then selected by the index that Add returns, not by the old one.
void TAlartfm::BModifyClick() {
  if (!engine_) return;
  const int index = BaseGrid->Row() - 1;
  AlarmData copy;
  // Stops here when the row has no alarm behind it, as with the blank row of an empty list.
  if (!engine_->Alarms.GetAt(index, copy)) return;
  TModifyAlert dialog(this, copy);
  engine_->RemoveItem(index, 0);
  RefreshGrid();
  dialog.Label5->SetCaption(TitleOf(copy.instrument).c_str());
  if (ShowModalFlagged(dialog) == mrOk) {
    copy = dialog.Alarm();
    // Trigger bits are what mark an alarm as fired, here and in TAlarmWin's list, so zero makes it
    // armed again.
    copy.triggerBits = 0;
    std::memset(&copy.triggerTime, 0, sizeof copy.triggerTime);
  }
  // The alarm was taken out first, so it always finds room again.
  const int at = engine_->Alarms.Add(copy);
  // Alarms was changed directly here, not through an engine method such as RemoveItem, so the
  // engine is told separately.
  engine_->AlarmsChanged();
  ListEdited();
  if (at >= 0) BaseGrid->SetRow(at + 1);
  // A re-armed alarm's instrument must be in the push list to fire.
  engine_->PostRebuild();
}

void TAlartfm::BEraiseClick() {
  if (!engine_) return;
  const int index = BaseGrid->Row() - 1;
  if (index < 0 || index >= engine_->Alarms.GetCount()) return;
  char question[96];
  // A name too long for the buffer is cut short by snprintf and does not overrun it.
  std::snprintf(question, sizeof question, "删除 %s ？  ",
                InstrumentName(engine_->Alarms.GetData()[index].instrument).c_str());
  if (Box(question, "确认", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  engine_->RemoveItem(index, 0);
  ListEdited();
  engine_->PostRebuild();
}

void TAlartfm::BRemoveAllClick() {
  if (!engine_) return;
  // An empty list goes through the same steps below without a question.
  if (engine_->Alarms.GetCount() > 0 && Box("删除全部项目？  ", "确认", MB_YESNO) == IDNO) return;
  engine_->Alarms.RemoveAll();
  engine_->AlarmsChanged();
  ListEdited();
  engine_->PostRebuild();
}

void TAlartfm::tbToolBar1Click() {
  if (engine_) engine_->ShowTriggered();
}

void TAlartfm::CBSoundClick() {
  if (engine_) engine_->soundOn = CBSound->Checked() ? 1 : 0;
}

void TAlartfm::CBPopWinClick() {
  if (engine_) engine_->popUpOn = CBPopWin->Checked() ? 1 : 0;
}

void TAlartfm::N8Click() {
  // The menu tick is flipped first and the tool bar follows it, so the two cannot disagree.
  N8->SetChecked(!N8->Checked());
  ToolBar1->SetVisible(N8->Checked());
}
