/*
 * Builds the options dialog, fills it through a QuoteOptionsOpener and writes the chosen settings
 * to two ini files. RunQuoteOptions sets the frame and opener, lets the opener fill the controls,
 * shows the form, and calls Apply only after mrOk. XPButton1Click does the saving: it checks the
 * indicator texts first, then uses the visibility of groups, controls and the page list to decide
 * which settings belong in the files, and last calls the opener's Write. Any failure clears
 * ModalResult, so the dialog stays open and Apply does not run.
 */
#include "shell/dialogs/quote_option_dlg.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/files/gbk_text.h"
#include "foundation/windows/place_control.h"
#include "foundation/files/text_buffer.h"
#include "marketdata/cache/cache_records.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/theme.h"
#include "shell/dialogs/check_list_moves.h"
#include "shell/frame/window/messages.h"
#include "shell/entry/indicator_lookup.h"
#include "shell/dialogs/modal_showing.h"
#include "shell/entry/outside_programs.h"
#include "shell/dialogs/shell_box.h"
#include "shell/entry/user_files.h"
#include "shell/page/view_attr.h"

namespace {

// Ids into kCaptions, in display order: 卖五 down to 卖一, 买一 to 买五, then 1 to 14. Items 15 and 16 are
// left out and so start unticked.
constexpr char kDefaultDetailItems[] = "31,30,29,28,27,17,18,19,20,21,1,2,3,4,5,6,7,8,9,10,11,12,13,14";
constexpr char kDefaultMainGraph[] = "K,MA";
constexpr char kDefaultSubGraph[] = "VOL,MACD";
// A period code, not a row of the combo box: 8 is 日线.
constexpr int kDefaultPeriod = 8;
// An index from 0, so 16 is the item shown as "17(默认)".
constexpr int kDefaultZoom = 16;
constexpr int kZoomItems = 29;
constexpr int kMaxCheckedWritten = 32;
constexpr int kGraphTextSize = 256;
constexpr int kNameLimit = 15;
constexpr WORD kAnyIndex = 0xFFFF;
constexpr BYTE kAnyMarket = 0xFF;
// This and the next two are the lParam values of WM_DISPLAY_CHANGED that tell the frame which
// setting changed.
constexpr LPARAM kZoomChanged = 3;
constexpr LPARAM kKLineModeChanged = 2;
constexpr LPARAM kAntiAliasChanged = 4;

struct PeriodItem {
  const char* caption;
  int code;
};
// In the order of the combo box, whose index is not the code: row 4 is 1分钟 with code 1. Codes 0, 3
// and 12 are not offered.
constexpr PeriodItem kPeriods[] = {{"日线", 8},    {"周线", 9},     {"月线", 10},    {"季线", 11},
                                   {"1分钟", 1},   {"3分钟", 2},    {"5分钟", 4},    {"15分钟", 5},
                                   {"30分钟", 6},  {"60分钟", 7},   {"120分钟", 13}, {"240分钟", 14}};

// Indexed by item id. The empty entries, 0 and 22 to 26, are no items, and FillDetailItems drops
// such ids by their empty caption.
const char* const kCaptions[32] = {"",     "最新", "均价", "涨跌", "昨收", "幅度", "开盘", "总手",
                                   "最高", "现手", "最低", "持仓", "仓差", "外盘", "内盘", "委比",
                                   "委差", "买一", "买二", "买三", "买四", "买五", "",     "",
                                   "",     "",     "",     "卖一", "卖二", "卖三", "卖四", "卖五"};

const char* DefUi() {
  // The object is static because the returned path must outlive the call, and thread_local so that
  // threads do not overwrite each other's. The path is built anew on each call.
  static thread_local UserFile file(kDefUiIni);
  file = UserFile(kDefUiIni);
  return file.path;
}
const char* UserSetting() {
  static thread_local UserFile file(kUserSettingIni);
  file = UserFile(kUserSettingIni);
  return file.path;
}

std::string ReadUi(const char* key, const char* fallback) {
  char text[kGraphTextSize];
  // The fallback stands in only for a missing key. A key saved with an empty value reads back
  // empty, and a text over 255 bytes is cut.
  GetPrivateProfileStringA("UI", key, fallback, text, sizeof text, DefUi());
  return text;
}
// The writes report whether the file took the value.
bool WriteUi(const char* key, const std::string& value) {
  return WritePrivateProfileStringA("UI", key, value.c_str(), DefUi()) != FALSE;
}
bool WriteUiNumber(const char* key, unsigned value) { return WriteUi(key, std::to_string(value)); }
bool WriteParameter(const char* key, int value) {
  return WritePrivateProfileStringA("Parameter", key, std::to_string(value).c_str(), UserSetting()) != FALSE;
}

// The comma-separated names of an indicator text, each cut and trimmed as
// the views read them.
std::vector<std::string> IndicatorNames(const std::string& text) {
  // The result has at least one entry, so callers may use front(): an empty text gives one empty
  // name, and "K,,MA" gives "K", "" and "MA".
  std::vector<std::string> names;
  size_t at = 0;
  for (;;) {
    const size_t comma = text.find(',', at);
    std::string piece = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    char name[kNameLimit + 1] = {};
    (void)CopyWholeText(name, piece.data(), piece.size());
    // The trim follows the cut, so blanks before a name use up part of its 15 bytes.
    TrimSpaces(name);
    names.emplace_back(name);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return names;
}

std::string Format(const char* pattern, const std::string& name) {
  // The pattern must hold exactly one %s; a longer result is cut at 127 bytes.
  char text[128];
  std::snprintf(text, sizeof text, pattern, name.c_str());
  return text;
}

TXPCheckBox* Box(TForm* form, TWinControl* parent, int left, int top, int width, const char* caption) {
  auto* box = PlaceControl<TXPCheckBox>(form, parent, left, top, width, 18);
  box->SetCaption(caption);
  return box;
}
TLabel* Label(TForm* form, TWinControl* parent, int left, int top, int width, const char* text) {
  auto* label = PlaceControl<TLabel>(form, parent, left, top, width, 16);
  label->SetCaption(text);
  return label;
}
TXPButton* Button(TForm* form, TWinControl* parent, int left, int top, int width, const char* caption) {
  auto* button = PlaceControl<TXPButton>(form, parent, left, top, width, 24);
  button->SetCaption(caption);
  return button;
}

// The defaults of new views: %sdefui.ini [UI] and %sSETTING.ini [Parameter].
class DefaultsOpener : public QuoteOptionsOpener {
 public:
  // Three of the option bits are negative (kOptionTrendNotCentred, kOptionNoEnterCycle,
  // kOptionTickNoAverage) and their boxes show the opposite. A missing Property reads as 0, which
  // ticks those three and leaves the positive ones clear.
  void Fill(TQuoteOptionDlg& d) override {
    const char* setting = UserSetting();
    d.XPCheckBox8->SetChecked(GetPrivateProfileIntA("Parameter", "KLineMode", 1, setting) != 0);
    d.XPCheckBox9->SetChecked(GetPrivateProfileIntA("Parameter", "AntiAlias", 1, setting) != 0);
    const int zoom = static_cast<int>(GetPrivateProfileIntA("Parameter", "ZoomLevel", kDefaultZoom, setting));
    // An index outside the list leaves nothing selected: a stored 40 shows as blank, and OK then
    // writes kDefaultZoom in its place.
    d.XPComboBox3->SetItemIndex(zoom >= 0 && zoom < kZoomItems ? zoom : -1);
    const char* ui = DefUi();
    d.XPCheckBox2->SetChecked(GetPrivateProfileIntA("UI", "InfoVisible", 1, ui) != 0);
    const DWORD options = GetPrivateProfileIntA("UI", "Property", 0, ui);
    d.XPCheckBox7->SetChecked(options & kOptionTicksBottomUp);
    d.XPCheckBox3->SetChecked(options & kOptionInfoPanelLeft);
    d.XPCheckBox5->SetChecked(!(options & kOptionTrendNotCentred));
    d.XPCheckBox6->SetChecked(options & kOptionNoAxis);
    d.XPCheckBox4->SetChecked(options & kOptionAxisRight);
    d.XPCheckBox10->SetChecked(!(options & kOptionNoEnterCycle));
    d.XPCheckBox11->SetChecked(!(options & kOptionTickNoAverage));
    // Should both wheel bits be set, the instrument one wins.
    d.XPComboBox2->SetItemIndex((options & kOptionWheelInstrument) ? 2 : (options & kOptionWheelPage) ? 1 : 0);
    d.XPCheckBox1->SetChecked(GetPrivateProfileIntA("UI", "TodayMinOnly", 0, ui) != 0);
    d.SelectPeriod(static_cast<int>(GetPrivateProfileIntA("UI", "DefCycle", kDefaultPeriod, ui)));
    d.XPEdit1->SetText(ReadUi("MainGraph", kDefaultMainGraph).c_str());
    d.XPEdit2->SetText(ReadUi("SubGraph", kDefaultSubGraph).c_str());
    // The defaults belong to no one instrument, so the plain captions are used.
    d.FillDetailItems(ParseDetailItems(ReadUi("DetailItem", kDefaultDetailItems).c_str()), false);
  }
  // By now XPButton1Click has written the files, so only the notice is left to do.
  void Apply(TQuoteOptionDlg&) override {
    ShellBox("修改仅对新创建的窗口有效。要修改已有窗口的属性，请在相应窗口中点击鼠标右键并选择“属性”。  ", "提示",
             MB_OK | MB_ICONINFORMATION);
  }
};

}  // namespace

// The ids that have a caption, built once on first use: 1 to 21 and 27 to 31. FillDetailItems
// takes the unticked rows from here, so an id missing in this list could appear only as a ticked
// one.
const std::vector<int>& DetailItemOrder() {
  static const std::vector<int> order = [] {
    std::vector<int> ids;
    for (int id = 1; id <= 21; ++id) ids.push_back(id);
    for (int id = 27; id <= 31; ++id) ids.push_back(id);
    return ids;
  }();
  return order;
}

const char* DetailItemCaption(int id, bool sumsAmount) {
  if (id < 1 || id > 31) return "";
  // In markets that sum amounts, ids 11 and 12 stand for other figures than 持仓 and 仓差; the id
  // saved is the same.
  if (sumsAmount && id == 11) return "金额";
  if (sumsAmount && id == 12) return "量比";
  return kCaptions[id];
}

// Reads ids up to the first thing that does not fit and keeps what came before: "31, 30,x,5" gives
// 31 and 30. A zero also ends the list. Ids are not checked against the captions here;
// FillDetailItems does that.
std::vector<int> ParseDetailItems(const char* text) {
  std::vector<int> ids;
  const char* at = text;
  while (static_cast<int>(ids.size()) < kDetailItems) {
    char* end = nullptr;
    // Base 0 accepts prefixes: "0x1F" is 31, but "010" is read as octal 8, so ids must be written
    // without leading zeros.
    const long id = std::strtol(at, &end, 0);
    if (end == at || id == 0) break;
    ids.push_back(static_cast<int>(id));
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != ',') break;
    at = end + 1;
  }
  return ids;
}

// Creates the controls with fixed positions and no settings; the opener's Fill supplies the values
// afterwards. The handlers capture this, so the form must not be moved or copied.
TQuoteOptionDlg::TQuoteOptionDlg(TComponent* owner) : TForm(owner), Instrument(kAnyMarket, kAnyMarket, kAnyIndex) {
  Name = "QuoteOptionDlg";
  SetCaption("参数设置");
  SetBorderStyle(bsDialog);
  Position = poDesktopCenter;
  Font()->SetName("宋体");
  Font()->SetHeight(-12);
  SetClientWidth(564);
  SetClientHeight(421);

  XPListBox1 = PlaceControl<TXPListBox>(this, this, 8, 8, 120, 370);
  XPListBox1->Items()->Add("走势图和 K 线图");
  XPListBox1->Items()->Add("报价窗口");
  XPListBox1->OnClick = [this](TObject*) { XPListBox1Click(); };

  Panel1 = PlaceControl<TPanel>(this, this, 136, 8, 420, 370);
  // Lies exactly over Panel1; XPListBox1Click shows one and hides the other.
  Panel2 = PlaceControl<TPanel>(this, this, 136, 8, 420, 370);
  Panel2->SetVisible(false);

  GroupBox3 = PlaceControl<TGroupBox>(this, Panel1, 4, 4, 412, 150);
  XPCheckBox2 = Box(this, GroupBox3, 8, 16, 190, "显示信息窗口");
  XPCheckBox3 = Box(this, GroupBox3, 8, 36, 190, "将信息窗口置于左侧");
  XPCheckBox7 = Box(this, GroupBox3, 210, 16, 190, "成交明细由下至上显示");
  XPCheckBox10 = Box(this, GroupBox3, 210, 36, 190, "按下回车键时在报价、走");
  // The second line of XPCheckBox10's caption, as a label of its own under the box.
  Label(this, GroupBox3, 228, 54, 170, "势、K线间循环");
  ItemsLabel = Label(this, GroupBox3, 8, 58, 190, "依次显示被勾选的数据项:");
  XPCheckListBox1 = PlaceControl<TXPCheckListBox>(this, GroupBox3, 8, 74, 330, 70);
  XPCheckListBox1->SetColumns(4);
  XPCheckListBox1->SetMultiSelect(true);
  XPButton3 = Button(this, GroupBox3, 344, 80, 60, "上移");
  XPButton4 = Button(this, GroupBox3, 344, 112, 60, "下移");
  XPButton3->OnClick = [this](TObject*) { XPButton3Click(); };
  XPButton4->OnClick = [this](TObject*) { XPButton4Click(); };

  GroupBox2 = PlaceControl<TGroupBox>(this, Panel1, 4, 158, 412, 44);
  GroupBox2->SetCaption("走势图");
  XPCheckBox5 = Box(this, GroupBox2, 8, 18, 190, "分时图以昨收为中线");
  XPCheckBox11 = Box(this, GroupBox2, 210, 18, 190, "闪电图中显示均线");

  GroupBox1 = PlaceControl<TGroupBox>(this, Panel1, 4, 206, 412, 134);
  GroupBox1->SetCaption("K 线图");
  XPCheckBox1 = Box(this, GroupBox1, 8, 18, 190, "分钟线只显示当日数据");
  XPCheckBox6 = Box(this, GroupBox1, 210, 18, 190, "不显示坐标");
  XPCheckBox4 = Box(this, GroupBox1, 8, 38, 190, "坐标置于右侧");
  XPCheckBox8 = Box(this, GroupBox1, 210, 38, 90, "空心 K 线");
  XPCheckBox9 = Box(this, GroupBox1, 310, 38, 90, "曲线平滑");
  Label2 = Label(this, GroupBox1, 8, 64, 64, "主图指标:");
  XPEdit1 = PlaceControl<TXPEdit>(this, GroupBox1, 76, 60, 120, 20);
  Label3 = Label(this, GroupBox1, 210, 64, 64, "副图指标:");
  XPEdit2 = PlaceControl<TXPEdit>(this, GroupBox1, 278, 60, 120, 20);
  Label4 = Label(this, GroupBox1, 8, 98, 64, "默认周期:");
  XPComboBox1 = PlaceControl<TXPComboBox>(this, GroupBox1, 76, 94, 120, 20);
  XPComboBox1->SetStyle(csDropDownList);
  // Added in the order of kPeriods, since SelectedPeriod and SelectPeriod use the row as an index
  // into that table.
  for (const PeriodItem& period : kPeriods) XPComboBox1->Items()->Add(period.caption);
  Label6 = Label(this, GroupBox1, 210, 98, 64, "K 线宽窄:");
  XPComboBox3 = PlaceControl<TXPComboBox>(this, GroupBox1, 278, 94, 120, 20);
  XPComboBox3->SetStyle(csDropDownList);
  // The texts count from 1 while ZoomLevel stores the row from 0, so item 17 is saved as 16.
  for (int i = 1; i <= kZoomItems; ++i) {
    char item[16];
    if (i == 1) std::snprintf(item, sizeof item, " 1(最窄)");
    else if (i == 17) std::snprintf(item, sizeof item, "17(默认)");
    else if (i == kZoomItems) std::snprintf(item, sizeof item, "29(最宽)");
    else std::snprintf(item, sizeof item, "%2d", i);
    XPComboBox3->Items()->Add(item);
  }
  XPCheckBox100 = Box(this, Panel1, 8, 346, 260, "将以上设置保存为默认参数");

  Label(this, Panel2, 8, 12, 120, "滚动鼠标滚轮时:");
  XPComboBox2 = PlaceControl<TXPComboBox>(this, Panel2, 130, 8, 140, 20);
  XPComboBox2->SetStyle(csDropDownList);
  XPComboBox2->Items()->Add("滚动一行");
  XPComboBox2->Items()->Add("滚动一页");
  XPComboBox2->Items()->Add("滚动至下一品种");

  XPButton5 = Button(this, this, 8, 388, 100, "恢复为初始值");
  XPButton6 = Button(this, this, 116, 388, 100, "颜色和字体");
  XPButton1 = Button(this, this, 392, 388, 75, "确定");
  XPButton2 = Button(this, this, 480, 388, 75, "取消");
  XPButton1->SetDefault(true);
  XPButton1->ModalResult = mrOk;
  XPButton2->Cancel = true;
  XPButton2->ModalResult = mrCancel;
  XPButton5->OnClick = [this](TObject*) { XPButton5Click(); };
  XPButton6->OnClick = [this](TObject*) { XPButton6Click(); };
  XPButton1->OnClick = [this](TObject*) { XPButton1Click(); };
  Created();
}

bool TQuoteOptionDlg::SumsAmountHere() const {
  // A market that is not found counts as one that does not sum amounts.
  const TMarketData* market = MarketAt(Instrument.market);
  return market && SumsAmount(market->description.type);
}

// Rebuilds the list: first the checked ids in the given order, ticked, then the remaining ones of
// DetailItemOrder, unticked. Ids without a caption and repeats are dropped: {5, 1, 5, 99} gives 5
// and 1 ticked, followed by 2, 3, 4, 6 and so on.
void TQuoteOptionDlg::FillDetailItems(const std::vector<int>& checked, bool marketCaptions) {
  const bool sums = marketCaptions && SumsAmountHere();
  XPCheckListBox1->Items()->Clear();
  std::vector<int> shown;
  auto add = [&](int id, bool on) {
    // The id is kept as the item's object value, not as a real object. It moves with the row, and
    // CheckedDetailItems reads it back from there.
    const int index = XPCheckListBox1->Items()->AddObject(
        DetailItemCaption(id, sums), reinterpret_cast<TObject*>(static_cast<intptr_t>(id)));
    XPCheckListBox1->SetChecked(index, on);
    shown.push_back(id);
  };
  auto has = [&](int id) {
    for (int s : shown)
      if (s == id) return true;
    return false;
  };
  for (int id : checked)
    if (*DetailItemCaption(id, false) && !has(id)) add(id, true);
  for (int id : DetailItemOrder())
    if (!has(id)) add(id, false);
}

// Goes by the list's present rows, so the order the user made with the move buttons is the order
// saved.
std::vector<int> TQuoteOptionDlg::CheckedDetailItems() const {
  std::vector<int> ids;
  TCheckListBox* list = XPCheckListBox1;
  for (int i = 0; i < list->Count() && static_cast<int>(ids.size()) < kMaxCheckedWritten; ++i)
    if (list->Checked(i)) ids.push_back(static_cast<int>(reinterpret_cast<intptr_t>(list->Items()->Objects(i))));
  return ids;
}

int TQuoteOptionDlg::SelectedPeriod() const {
  const int index = XPComboBox1->ItemIndex();
  // With no row selected the default code is returned, so what gets saved is a valid period.
  return index >= 0 && index < static_cast<int>(std::size(kPeriods)) ? kPeriods[index].code : kDefaultPeriod;
}

void TQuoteOptionDlg::SelectPeriod(int code) {
  // A code not on offer falls back to row 0, which is 日线: a stored 3 is shown as 日线.
  int index = 0;
  for (int i = 0; i < static_cast<int>(std::size(kPeriods)); ++i)
    if (kPeriods[i].code == code) index = i;
  XPComboBox1->SetItemIndex(index);
}

void TQuoteOptionDlg::XPListBox1Click() {
  // Any other index, such as -1 for no selection, leaves the panels as they are.
  const int page = XPListBox1->ItemIndex();
  if (page == 0) {
    Panel1->SetVisible(true);
    Panel2->SetVisible(false);
  } else if (page == 1) {
    Panel1->SetVisible(false);
    Panel2->SetVisible(true);
  }
}

void TQuoteOptionDlg::XPButton3Click() { MoveSelectedItemsUp(*XPCheckListBox1); }

void TQuoteOptionDlg::XPButton4Click() { MoveSelectedItemsDown(*XPCheckListBox1); }

// Changes the controls only. Nothing reaches the files until OK, so Cancel still drops the reset.
void TQuoteOptionDlg::XPButton5Click() {
  FillDetailItems(ParseDetailItems(kDefaultDetailItems), true);
  XPCheckBox2->SetChecked(true);
  XPCheckBox3->SetChecked(false);
  XPCheckBox7->SetChecked(false);
  XPCheckBox10->SetChecked(true);
  XPCheckBox5->SetChecked(true);
  XPCheckBox1->SetChecked(false);
  XPCheckBox6->SetChecked(false);
  XPCheckBox4->SetChecked(false);
  XPCheckBox8->SetChecked(true);
  XPCheckBox9->SetChecked(true);
  SelectPeriod(kDefaultPeriod);
  XPComboBox3->SetItemIndex(kDefaultZoom);
  XPComboBox2->SetItemIndex(0);
  XPEdit1->SetText(kDefaultMainGraph);
  XPEdit2->SetText(kDefaultSubGraph);
}

void TQuoteOptionDlg::XPButton6Click() { StartThemeTool(FrameWindow); }

// Both are asked because a control inside a hidden group can still report itself visible. Where
// this is false, the setting is neither checked nor written.
bool TQuoteOptionDlg::ChartVisible(TControl* control) const { return GroupBox1->Visible() && control->Visible(); }

void TQuoteOptionDlg::Refuse(const std::string& text) {
  // Cleared so that the button's mrOk does not close the dialog behind the message.
  ModalResult = mrNone;
  ShellBox(text.c_str(), "错误", MB_OK | MB_ICONSTOP);
}

// Every indicator field is checked before anything is written, so a refusal
// never leaves half the settings saved.
bool TQuoteOptionDlg::CheckIndicators(std::string& mainText, std::string& subText) {
  // Each text is filled only when its edit is visible; XPButton1Click writes it under the same
  // condition.
  if (ChartVisible(XPEdit1)) {
    mainText = XPEdit1->Text().c_str();
    const std::vector<std::string> names = IndicatorNames(mainText);
    // The first name is the main graph itself and must be there; empty names after it are skipped,
    // so "K,,MA" passes while ",MA" is refused.
    if (names.front().empty()) return Refuse("主图指标不能为空。  "), false;
    const int kind = IndicatorKindOf(names.front().c_str());
    if (kind < 0) return Refuse(Format("主图指标 %s 不存在。  ", names.front())), false;
    if (kind != kChartKindMain) return Refuse(Format("%s 不是主图指标。  ", names.front())), false;
    // Names after the first are drawn over the main graph and must be of the overlay kind.
    for (size_t i = 1; i < names.size(); ++i) {
      if (names[i].empty()) continue;
      const int overlay = IndicatorKindOf(names[i].c_str());
      if (overlay < 0) return Refuse(Format("主图叠加指标 %s 不存在。  ", names[i])), false;
      if (overlay != kChartKindOverlay) return Refuse(Format("%s 不是主图叠加指标。  ", names[i])), false;
    }
  }
  if (ChartVisible(XPEdit2)) {
    subText = XPEdit2->Text().c_str();
    // An empty text passes here: a chart may have no sub graph, unlike the main one.
    for (const std::string& name : IndicatorNames(subText)) {
      if (name.empty()) continue;
      const int kind = IndicatorKindOf(name.c_str());
      if (kind < 0) return Refuse(Format("副图指标 %s 不存在。  ", name)), false;
      if (kind != kChartKindSub) return Refuse(Format("%s 不是副图指标。  ", name)), false;
    }
  }
  return true;
}

void TQuoteOptionDlg::PostDisplayChanged(LPARAM what) {
  // Posted rather than sent, so the frame does not handle it inside this click. Without a frame
  // window nothing is posted.
  if (FrameWindow) PostMessageA(FrameWindow, WM_DISPLAY_CHANGED, 0, what);
}

void TQuoteOptionDlg::XPButton1Click() {
  std::string mainText, subText;
  // CheckIndicators has already shown the message and kept the dialog open.
  if (!CheckIndicators(mainText, subText)) return;
  // Collected with &=, which does not short-circuit: every later write is still tried, and one
  // failure keeps the result false.
  bool written = true;
  if (ChartVisible(XPEdit1)) written &= WriteUi("MainGraph", mainText);
  if (ChartVisible(XPEdit2)) written &= WriteUi("SubGraph", subText);
  if (ChartVisible(XPComboBox1)) written &= WriteUiNumber("DefCycle", static_cast<unsigned>(SelectedPeriod()));
  if (ChartVisible(XPComboBox3)) {
    const int zoom = XPComboBox3->ItemIndex();
    // No selection gives -1, which must not be stored; the default takes its place.
    written &= WriteParameter("ZoomLevel", zoom >= 0 ? zoom : kDefaultZoom);
    PostDisplayChanged(kZoomChanged);
  }
  if (ChartVisible(XPCheckBox8)) {
    written &= WriteParameter("KLineMode", XPCheckBox8->Checked() ? 1 : 0);
    PostDisplayChanged(kKLineModeChanged);
  }
  if (ChartVisible(XPCheckBox9)) {
    written &= WriteParameter("AntiAlias", XPCheckBox9->Checked() ? 1 : 0);
    PostDisplayChanged(kAntiAliasChanged);
  }
  const char* ui = DefUi();
  // The page list is visible unless ShowOnlyPage hid it. With it hidden, these defaults are
  // written only if the user ticked XPCheckBox100.
  if (XPListBox1->Visible() || XPCheckBox100->Checked()) {
    // Starts from the stored value and changes single bits, so options whose group is hidden, or
    // that have no control here, keep their setting.
    DWORD options = GetPrivateProfileIntA("UI", "Property", 0, ui);
    auto take = [&options](DWORD bit, bool set) { options = set ? (options | bit) : (options & ~bit); };
    if (GroupBox1->Visible()) {
      written &= WriteUi("TodayMinOnly", XPCheckBox1->Checked() ? "1" : "0");
      take(kOptionNoAxis, XPCheckBox6->Checked());
      take(kOptionAxisRight, XPCheckBox4->Checked());
    }
    if (GroupBox2->Visible()) {
      // The two boxes of this group say the opposite of their bits, hence the negation;
      // kOptionNoEnterCycle below is turned the same way.
      take(kOptionTrendNotCentred, !XPCheckBox5->Checked());
      take(kOptionTickNoAverage, !XPCheckBox11->Checked());
    }
    take(kOptionTicksBottomUp, XPCheckBox7->Checked());
    take(kOptionNoEnterCycle, !XPCheckBox10->Checked());
    take(kOptionInfoPanelLeft, XPCheckBox3->Checked());
    written &= WriteUiNumber("Property", options);
    written &= WriteUi("InfoVisible", XPCheckBox2->Checked() ? "1" : "0");
    std::string items;
    // Builds "31,30,", from which the last comma is then removed. With nothing ticked, an empty
    // value is written and later reads back as no items, not as the defaults.
    for (int id : CheckedDetailItems()) items += std::to_string(id) + ",";
    if (!items.empty()) items.pop_back();
    written &= WriteUi("DetailItem", items);
  }
  if (XPListBox1->Visible() || Panel2->Visible()) {
    // Read again because the block above may just have written Property; an older copy would undo
    // its changes.
    DWORD options = GetPrivateProfileIntA("UI", "Property", 0, ui);
    // Both bits are cleared first, since the combo box offers one choice of three and row 0 (滚动一行)
    // is stored as neither bit.
    options &= ~(kOptionWheelPage | kOptionWheelInstrument);
    if (XPComboBox2->ItemIndex() == 1) options |= kOptionWheelPage;
    if (XPComboBox2->ItemIndex() == 2) options |= kOptionWheelInstrument;
    written &= WriteUiNumber("Property", options);
  }
  // Write stands on the left of && so that it runs even when a write above has failed.
  if (Opener) written = Opener->Write(*this) && written;
  // The dialog stays for another try or Cancel: no notice of saved defaults
  // follows settings that did not reach the file.
  if (!written) Refuse("设置文件无法写入，设置没有全部保存。  ");
}

// Reduces the dialog to one page, which must be Panel1 or Panel2. Hiding the list also changes
// what OK saves, because XPButton1Click tests its visibility.
void TQuoteOptionDlg::ShowOnlyPage(TPanel* page) {
  XPListBox1->SetVisible(false);
  Panel1->SetVisible(page == Panel1);
  Panel2->SetVisible(page == Panel2);
  page->SetLeft(XPListBox1->Left());
  XPButton1->SetLeft(page->Left() + 286);
  XPButton2->SetLeft(page->Left() + 365);
  // Wide enough for the page and the Cancel button: with the page at 8, max(8 + 420, 373 + 75) +
  // 10 = 458.
  SetClientWidth(std::max(page->Left() + page->Width(), XPButton2->Left() + XPButton2->Width()) + 10);
}

int RunQuoteOptions(QuoteOptionsOpener& opener, HWND frame) {
  TQuoteOptionDlg dialog(nullptr);
  dialog.FrameWindow = frame;
  dialog.Opener = &opener;
  // Comes after the fields above, so Fill finds the frame and opener set.
  opener.Fill(dialog);
  const int result = ShowModalFlagged(dialog);
  // The form is closed but still exists, so Apply can read its controls.
  if (result == mrOk) opener.Apply(dialog);
  return result;
}

void RunDefaultOptions(HWND frame) {
  struct Defaults : DefaultsOpener {
    void Fill(TQuoteOptionDlg& d) override {
      d.SetCaption("修改默认属性（仅对新建窗口有效）");
      // Set before the base Fill, which builds the item list; no particular market applies to the
      // defaults.
      d.Instrument = STKPTR(kAnyMarket, kAnyMarket, kAnyIndex);
      d.XPListBox1->SetItemIndex(0);
      // Called by hand, because setting ItemIndex from code raises no OnClick.
      d.XPListBox1Click();
      // Not needed here: the visible page list alone makes XPButton1Click write the defaults.
      d.XPCheckBox100->SetVisible(false);
      DefaultsOpener::Fill(d);
    }
  } defaults;
  RunQuoteOptions(defaults, frame);
}
