// The chart's menu and display commands: its own menu items, what the frame
// and the keys ask of it (RunViewCommand), the axis, reversal, ex-rights and
// overlay-axis settings held in the items' check marks, overlays and the
// spread through the instrument picker, zoom and subscriptions.
#include <algorithm>
#include <cstdio>
#include <functional>

#include "charts/series/series_instrument.h"
#include "formula/language/indicator.h"
#include "marketdata/hotkey_table.h"
#include "marketdata/hotkey_text.h"
#include "marketdata/not_saved_notice.h"
#include "shell/commands/hotkey_captions.h"
#include "shell/entry/user_files.h"
#include "shell/frame/main_frame.h"
#include "shell/frame/window/service_standins.h"
#include "shell/frame/connection/subscription_keys.h"
#include "techchart/kline/rules/spread_math.h"
#include "techchart/kline/form/tech_form.h"

namespace {

constexpr int kStockMarketType = 1;
// The view's mode flag: the bar table is shown instead of the information panel.
constexpr DWORD kViewFlagBarTable = 0x2;
constexpr int kOverlayPickerMode = 1;
constexpr int kSpreadPickerMode = 2;
// The picker's spread types (difference, ratio, both) as spread modes.
constexpr int kSpreadModeOfType[3] = {kSpreadDifference, kSpreadRatio, kSpreadBoth};

// `code` serves as menu tag, argument of ChangePeriod and index into PeriodItems, so that array
// has to reach the largest code here, 14. `format` goes to snprintf and must hold exactly one %s.
struct PeriodItem {
  int code;
  const char* caption;
  int hotkeyRow;
  const char* format;
};
// In menu order.
constexpr PeriodItem kPeriodItems[] = {
    {1, "1分钟       1", 1, "1分钟     %s"},   {2, "3分钟", 2, "3分钟     %s"},
    {4, "5分钟       2", 3, "5分钟     %s"},   {5, "15分钟      3", 4, "15分钟    %s"},
    {6, "30分钟      4", 5, "30分钟    %s"},   {7, "60分钟      5", 6, "60分钟    %s"},
    {13, "120分钟", 7, "120分钟   %s"},       {14, "240分钟", 8, "240分钟   %s"},
    {3, "任意分      M", 13, "任意分    %s"},  {8, "日线        6", 9, "日线      %s"},
    {9, "周线        7", 10, "周线      %s"},  {10, "月线        8", 11, "月线      %s"},
    {11, "季线        9", 12, "季线      %s"}, {12, "任意天      D", 14, "任意天    %s"},
};

void SetKeyCaption(TMenuItem* item, const char* format, int row) {
  // A null item or a row outside the hotkey table leaves the caption as it is.
  if (!item || row < 0 || row >= kHotKeySlots) return;
  char key[kHotKeyFullTextSize] = "";
  // As the frame's menus show keys: "6" rather than "6+ENTER".
  GetHotkeyDisplayText(gHotKeyTable[row], key, sizeof key);
  char caption[96];
  std::snprintf(caption, sizeof caption, format, key);
  item->SetCaption(caption);
}

}  // namespace

void TTechForm::BuildCommandMenus() {
  // Creates an item owned by the form and appends it to `parent`. Without `click` no handler is
  // set, as for the separator and for the period items, which get theirs afterwards.
  const auto make = [this](TMenuItem* parent, const char* caption, std::function<void()> click = {}) {
    auto* item = new TMenuItem(this);
    item->SetCaption(caption);
    if (click) item->OnClick = [click](TObject*) { click(); };
    parent->Add(item);
    return item;
  };
  TMenuItem* root = PopupMenu1->Items();
  // "技术分析(&R)": the indicator commands, then the store's indicators after NStoreSeparator.
  N3->SetCaption("指标参数(&P)");
  N3->SetEnabled(true);
  N3->OnClick = [this](TObject*) { N3Click(); };
  R3 = make(Nanaly, "参考线(&R)", [this] { R3Click(); });
  EraseIdx = make(Nanaly, "删除指标(&D)", [this] { EraseIdxClick(); });
  N30 = make(Nanaly, "指标管理      Ctrl+F", [this] { N30Click(); });
  NStoreSeparator = make(Nanaly, "-");

  Nperiod = new TMenuItem(this);
  Nperiod->SetCaption("变换周期(&C)");
  // The position is looked up from Nanaly rather than fixed, so the period menu follows it
  // wherever it stands.
  root->Insert(root->IndexOf(Nanaly) + 1, Nperiod);
  for (const PeriodItem& p : kPeriodItems) {
    TMenuItem* item = make(Nperiod, p.caption);
    item->Tag = p.code;
    item->SetRadioItem(true);
    // `item` is captured by value because the loop variable is gone by the time of the click; the
    // period is then read from its Tag.
    item->OnClick = [this, item](TObject*) { ChangePeriod(item->Tag); };
    PeriodItems[p.code] = item;
  }
  int at = root->IndexOf(N6) + 1;
  // The array holds the addresses of the members, since the loop creates the items. `at` moves on
  // with each insert, which keeps the three in this order after N6.
  for (TMenuItem** item : {&N29, &N20, &NLine}) {
    *item = new TMenuItem(this);
    root->Insert(at++, *item);
  }
  N29->SetCaption("商品叠加      Ctrl+O");
  N29->OnClick = [this](TObject*) { N29Click(); };
  N20->SetCaption("套利分析      Ctrl+A");
  N20->OnClick = [this](TObject*) { N20Click(); };
  NLine->SetCaption("画线工具      Alt+F12");
  NLine->OnClick = [this](TObject*) { NLineClick(); };

  for (TMenuItem* item : {N7, N8, N9, N10, N18, N19}) item->OnClick = [this, item](TObject*) { N7Click(item); };
  N5->OnClick = [this](TObject*) { N5Click(); };
  // Each radio group below counts its tags from 0 again. V1Click and R1Click receive the tag,
  // while N25Click receives the item itself.
  int tag = 0;
  for (TMenuItem* item : {N25, N27, N28}) {
    item->Tag = tag++;
    item->SetRadioItem(true);
    item->OnClick = [this, item](TObject*) { N25Click(item); };
  }
  tag = 0;
  for (TMenuItem* item : {V1, P1, L1}) {
    item->Tag = tag++;
    item->SetRadioItem(true);
    item->OnClick = [this, item](TObject*) { V1Click(item->Tag); };
  }
  tag = 0;
  for (TMenuItem* item : {R1, R2}) {
    item->Tag = tag++;
    item->SetRadioItem(true);
    item->OnClick = [this, item](TObject*) { R1Click(item->Tag); };
  }
  // N36 and NOverlayAxis are found as the parents of items that already exist. A parent's OnClick
  // runs as its submenu opens, which gives N36Click the moment to refresh a mark.
  N36 = N37->Parent();
  N36->OnClick = [this](TObject*) { N36Click(); };
  N37->OnClick = [this](TObject*) { N37Click(); };
  N39->OnClick = [this](TObject*) { N39Click(); };
  NOverlayAxis = R1->Parent();
  NOverlayAxis->SetCaption("叠加坐标(&D)");
  PopupMenu1->OnPopup = [this](TObject*) { PopupMenu1Popup(); };
  Keckfm->SetVisible(false);
  Barfm->SetVisible(false);
  prt->SetVisible(true);

  PopupMenu2 = new TPopupMenu(this);
  // A right click does not open this menu by itself; code has to pop it up.
  PopupMenu2->AutoPopup = false;
  P2 = make(PopupMenu2->Items(), "指标参数(&P)", [this] { N3Click(); });
  F1 = make(PopupMenu2->Items(), "修改公式(&F)", [this] { F1Click(); });
  D2 = make(PopupMenu2->Items(), "删除指标(&D)", [this] { EraseIdxClick(); });
}

// Line commands get the first look, and a nonzero answer ends the search; what is unknown here
// goes to the base class. `arg` changes its meaning with the command: a period code, a tag, a
// flag, or a pointer to a name or a ChartMenuState.
int TTechForm::RunViewCommand(int command, LPARAM arg) {
  if (const int done = RunLineCommand(command, arg)) return done;
  switch (command) {
    case kCmdChangePeriod: ChangePeriod(static_cast<int>(arg)); return 1;
    case kCmdSelectIndicator: SelectIndex(reinterpret_cast<const char*>(arg), true); return 1;
    case kCmdOverlay: N29Click(); return 1;
    case kCmdSpread: N20Click(); return 1;
    // Works as a toggle: with N27 already checked the choice falls back to N25, otherwise N27 is
    // chosen. The next case does the same with N28.
    case kCmdAdjustForward: N25Click(N27->Checked() ? N25 : N27); return 1;
    case kCmdAdjustBackward: N25Click(N28->Checked() ? N25 : N28); return 1;
    // Sets a state instead of toggling it, so repeating the same value changes nothing: 1 is N27,
    // 2 is N28, anything else N25.
    case kCmdSetAdjustment: N25Click(arg == 1 ? N27 : arg == 2 ? N28 : N25); return 1;
    case kCmdIndicatorManager: N30Click(); return 1;
    case kCmdReverseAxis: N37Click(); return 1;
    case kCmdReverseSubChart: N39Click(); return 1;
    case kCmdOverlayAxis: R1Click(static_cast<int>(arg)); return 1;
    case kCmdValueAxis: V1Click(static_cast<int>(arg)); return 1;
    case kCmdIndicatorParams: N3Click(); return 1;
    case kCmdReferenceLine: R3Click(); return 1;
    case kCmdReloadData: ReloadData(); return 1;
    case kCmdInfoWindow: N5Click(); return 1;
    case kCmdDrawingTools: NLineClick(); return 1;
    // Only the mark follows the palette. Calling NLineClick here would press the toolbar button
    // again.
    case kCmdDrawingToolsShown: NLine->SetChecked(arg != 0); return 1;
    case kCmdChartMenuState: {
      auto* state = reinterpret_cast<ChartMenuState*>(arg);
      if (!state) return 0;
      state->stockMarket = DescribeInstrument(Attr.instrument).marketType == kStockMarketType;
      state->adjustment = ForwardAdjusted() ? 1 : BackwardAdjusted() ? 2 : 0;
      state->spread = InSpread();
      // One list serves both overlays and a spread, so it is reported as overlays only when no
      // spread is running. Without a list the axis is reported as relative, the default of a new
      // node.
      state->overlays = overlays && !InSpread();
      state->overlayRelative = overlays ? overlays->relative : true;
      state->valueAxis = P1->Checked() ? 1 : L1->Checked() ? 2 : 0;
      state->reversed = N37->Checked();
      state->reverseSub = ReverseSubSetting();
      return 1;
    }
    default: return TDrawView::RunViewCommand(command, arg);
  }
}

void TTechForm::PopupMenu1Popup() {
  const bool table = (Attr.viewFlags & kViewFlagBarTable) != 0;
  Nanaly->SetVisible(!table);
  N6->SetVisible(!table);
  if (!table) CheckPeriodControls();
  // Hidden first and shown again only for a selected indicator other than the one in paneIndex[0].
  EraseIdx->SetVisible(false);
  bool spread = false;
  if (const CZtIndex* selected = SelectedIndicator(false, spread)) EraseIdx->SetVisible(selected != paneIndex[0]);
  const bool withOverlays = overlays && !InSpread();
  NOverlayAxis->SetVisible(withOverlays);
  // R1Click changes the list but not the marks, so they are brought up to date each time the menu
  // opens.
  if (withOverlays) (overlays->relative ? R1 : R2)->SetChecked(true);
  P1->SetVisible(!InSpread());
  RebuildStoreMenu();
  TDrawView::PopupMenu1Popup();
}

void TTechForm::V1Click(int tag) {
  // A tag other than 1 or 2 falls back to V1.
  TMenuItem* item = tag == 1 ? P1 : tag == 2 ? L1 : V1;
  item->SetChecked(true);
  if (gMainFrame)
    if (TMenuItem* frame = gMainFrame->MenuItem(tag == 1 ? "P1" : tag == 2 ? "L2" : "V1")) frame->SetChecked(true);
  RenderChart();
  Refresh(true);
}

void TTechForm::N37Click() {
  N37->SetChecked(!N37->Checked());
  RenderChart();
  Refresh(true);
}

// The setting can change without this menu, through kCmdReverseSubChart for one, so the mark is
// read from it as the submenu opens.
void TTechForm::N36Click() { N39->SetChecked(ReverseSubSetting()); }

void TTechForm::N39Click() {
  SetReverseSubSetting(!ReverseSubSetting());
  N39->SetChecked(ReverseSubSetting());
  TellOnceIfNotSaved(WritePrivateProfileStringA("PARAMETER", "ReverseSub", ReverseSubSetting() ? "1" : "0",
                                                UserFile(kUserSettingIni).path),
                     kSettingNotSaved);
  // With N37 off, switching the setting on offers to switch N37 on as well, and N37Click then
  // redraws. With N37 on the redraw happens here. Switching the setting off while N37 is off needs
  // no redraw.
  if (!N37->Checked() && N39->Checked()) {
    if (MessageBoxA(Handle(), "坐标反转尚未启用。是否现在启用？  ", "提示", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) == IDYES)
      N37Click();
  } else if (N37->Checked()) {
    RenderChart();
    Refresh(true);
  }
}

void TTechForm::N25Click(TMenuItem* item) {
  if (!item) return;
  // The state lives in the check marks: checking one radio item clears the others, so comparing
  // before and after shows whether anything changed. Choosing the current item again skips the
  // costly work.
  const int before = N27->Checked() ? 1 : N28->Checked() ? 2 : 0;
  item->SetChecked(true);
  const int after = N27->Checked() ? 1 : N28->Checked() ? 2 : 0;
  if (after == before) return;
  // The order matters: the bars are prepared first, the indicators are recomputed from them, and
  // only then is the chart drawn.
  PrepareBars(false, false, 2);
  Recompute(nullptr, false);
  RenderChart();
  Refresh(true);
  UpdateBarBox();
}

void TTechForm::R1Click(int tag) {
  // A spread uses the same list but has no overlay axis to switch.
  if (!overlays || InSpread()) return;
  // Tag 0 asks for relative, 1 for absolute: only a change goes on.
  if ((tag == 1) != overlays->relative) return;
  overlays->relative = !overlays->relative;
  // The other nodes copy the head's value instead of flipping their own, so the whole list agrees
  // afterwards.
  for (COverlappedStock* o = overlays->next; o; o = o->next) o->relative = overlays->relative;
  RenderChart();
  Refresh(true);
}

void TTechForm::N29Click() {
  if (!gRunSelStockChoiceDlg) return;
  PickerChoice choice;
  if (!gRunSelStockChoiceDlg(this, kOverlayPickerMode, Attr.instrument.market, choice)) return;
  AddOverlay(choice.instrument, choice.coordinate == 1, true);
}

void TTechForm::N20Click() {
  if (!gRunSelStockChoiceDlg) return;
  PickerChoice choice;
  if (!gRunSelStockChoiceDlg(this, kSpreadPickerMode, Attr.instrument.market, choice)) return;
  // The clamp keeps the table index within 0 to 2, so a type of 5 counts as 2, both. The table is
  // needed because the picker lists difference before ratio, while the modes number ratio 0 and
  // difference 1.
  StartSpread(choice.instrument, static_cast<DWORD>(choice.dataItem),
              kSpreadModeOfType[std::clamp(choice.spreadType, 0, 2)], true);
}

void TTechForm::NLineClick() {
  if (!gMainFrame || !gMainFrame->LineBtn) return;
  TToolButton* button = gMainFrame->LineBtn;
  // A check button turns itself over as it is clicked; any other is turned here.
  if (button->Style() != tbsCheck) button->SetDown(!button->Down());
  // The click comes after the button's state is settled, so its handler finds the new state.
  button->Click();
}

void TTechForm::SetZoomLevel(int level) {
  // A level outside 0 to kZoomLevels - 1 is ignored, not clamped, so stepping past either end does
  // nothing.
  if (level < 0 || level >= kZoomLevels || level == zoomLevel) return;
  zoomLevel = level;
  RenderChart();
  Refresh(true);
}

void TTechForm::CollectSubscriptions(EArray<STKMS>& list) {
  const auto add = [&](const STKPTR& instrument) {
    // Once the list is full, further instruments are dropped. The chart's own is added first and
    // so takes precedence over the overlays.
    if (list.GetCount() >= kMaxKeysPerList) return;
    if (gMainFrame && !gMainFrame->Rights().HasMarketRight(instrument.market, instrument.cls)) return;
    AddKey(list, KeyOf(instrument));
  };
  add(Attr.instrument);
  for (COverlappedStock* o = overlays; o; o = o->next) add(o->instrument);
}

void TTechForm::UpdateHotkeyCaptions() {
  // The last argument is a row of gHotKeyTable. These formats replace the captions given in
  // BuildCommandMenus, whose key texts are fixed, and their spaces keep the keys in a column.
  SetKeyCaption(N29, "商品叠加      %s", 66);
  SetKeyCaption(N20, "套利分析      %s", 67);
  SetKeyCaption(NLine, "画线工具      %s", 68);
  SetKeyCaption(N37, "启用          %s", 72);
  SetKeyCaption(N30, "指标管理      %s", 71);
  for (const PeriodItem& p : kPeriodItems) SetKeyCaption(PeriodItems[p.code], p.format, p.hotkeyRow);
  SetKeyCaption(N27, "前复权      %s", 69);
  SetKeyCaption(N28, "后复权      %s", 70);
  TDrawView::UpdateHotkeyCaptions();
}
