// The frame's menu bar: the fixed menus, and the run-time menus built from
// markets, blocks, colour schemes, time zones, web links and trading programs.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/files/gbk_text.h"
#include "marketdata/theme.h"
#include "marketdata/instruments/time_zones.h"
#include "shell/frame/main_frame.h"
#include "shell/menus/line_tool_menu.h"
#include "shell/menus/menu_bar.h"
#include "shell/menus/menu_model.h"
#include "shell/entry/trading_programs.h"
#include "shell/entry/user_files.h"

namespace {

constexpr int kSchemeNameSize = 512;
constexpr int kWebMenuNameSize = 64;
constexpr BYTE kZoneGroup = 2;
constexpr char kCustomBlocks[] = "自选板块";

// Runs the frame's handler of that name as the item's click, when one is set.
void Attach(TMenuItem* item, std::function<void(TMenuItem*)>& handler) {
  // The handler is captured by reference and tested at the click, so menus may be built before
  // AttachRuntimeMenus sets the handlers, and a handler set later takes effect. The handler object
  // must therefore outlive the item, as a member of the frame does.
  item->OnClick = [item, &handler](TObject*) {
    if (handler) handler(item);
  };
}

TMenuItem* AddItem(TComponent* owner, TMenuItem* parent, const char* caption, int tag = 0) {
  auto* item = new TMenuItem(owner);
  item->SetCaption(caption);
  item->Tag = tag;
  parent->Add(item);
  return item;
}

// An item named by the user, a file or the server: shown as it is.
TMenuItem* AddNamedItem(TComponent* owner, TMenuItem* parent, const char* name, int tag = 0) {
  // Created with an empty caption so that the name does not pass through SetCaption, where "&"
  // would mark a mnemonic and "-" a separator.
  TMenuItem* item = AddItem(owner, parent, "", tag);
  item->SetTextCaption(name);
  return item;
}

// Only leaves get the handler. An item with children has its OnClick run when its popup is built,
// so a handler there would act on mere opening: a market's submenu node has tag 0 and would show
// the block of tag 0.
void AddNodes(TComponent* owner, TMenuItem* parent, const std::vector<MenuNode>& nodes,
              std::function<void(TMenuItem*)>& handler) {
  for (const MenuNode& node : nodes) {
    TMenuItem* item = node.named ? AddNamedItem(owner, parent, node.caption.c_str(), node.tag)
                                 : AddItem(owner, parent, node.caption.c_str(), node.tag);
    if (!node.items.empty()) {
      AddNodes(owner, item, node.items, handler);
    } else if (!node.IsSeparator()) {
      Attach(item, handler);
    }
  }
}

}  // namespace

namespace {

// One fixed item: its form name (empty: none), caption, tag, nesting depth
// (0 on the bar), and whether the form shows it.
struct FixedItem {
  const char* name;
  const char* caption;
  // At most 2, and at most one more than the row before, because BuildMainMenu hangs each row
  // under the latest row one level up.
  int depth;
  int tag = 0;
  bool visible = true;
};

constexpr bool kHidden = false;

// The fixed menus; hot-key captions are defaults until UpdateHotkeyCaptions.
const FixedItem kFixedMenu[] = {
    {"N1", "系统", 0},
    {"C1", "连接主站(&C)", 1},
    {"", "-", 1},
    {"MenuItem94", "走势图优先(&M)", 1},
    {"T1", "闪电图优先(&T)", 1},
    {"N51", "报价网格(&G)", 1},
    {"", "-", 1},
    {"MenuItem95", "全屏显示      Ctrl+P", 1},
    {"MenuItem100", "工具栏(&O)", 1},
    {"MenuItem103", "状态栏(&S)", 1},
    {"Q1", "报价排(&Q)", 1},
    {"", "-", 1},
    {"N24", "自动升级(&U)", 1},
    {"N54", "窗口放大还原    F7", 1},
    {"N11", "联动(&S)", 1},
    {"N71", "屏幕截图(&B)", 1},
    {"MenuItem90", "打印(&P)", 1},
    {"", "-", 1},
    {"MenuItem109", "退出系统      Alt+F4", 1},
    {"N9", "页面", 0},
    {"N10", "新建页面(&N)", 1},
    {"N12", "保存页面(&S)", 1},
    {"N19", "另存页面(&E)", 1},
    {"ImportPageMenu", "导入页面(&I)", 1},
    {"N53", "页面管理(&M)", 1},
    {"N17", "自动保存页面(&A)", 1},
    {"", "-", 1},
    {"N58", "横切(&H)", 1},
    {"N59", "竖切(&V)", 1},
    {"N57", "关闭窗口      Ctrl+F4", 1},
    {"N13", "图表", 0},
    {"N14", "报价画面(&P)", 1},
    {"TICK1", "闪电图(&T)", 1},
    {"N15", "分时图(&M)", 1},
    {"N16", "K 线图(&K)", 1},
    {"N20", "变换周期(&C)", 1},
    {"MenuItem119", "日线      6", 2, 8},
    {"MenuItem120", "周线      7", 2, 9},
    {"MenuItem121", "月线      8", 2, 10},
    {"N23", "季线      9", 2, 11},
    {"N27", "任意天    D", 2, 12},
    {"N28", "1分钟     1", 2, 1},
    {"N31", "3分钟", 2, 2},
    {"MenuItem122", "5分钟     2", 2, 4},
    {"MenuItem123", "15分钟    3", 2, 5},
    {"MenuItem124", "30分钟    4", 2, 6},
    {"MenuItem125", "60分钟    5", 2, 7},
    {"N1201", "120分钟", 2, 13},
    {"N241", "240分钟", 2, 14},
    {"N29", "任意分    M", 2, 3},
    {"MenuItem117", "分析", 0},
    {"N18", "选择指标(&I)", 1},
    {"MenuItem127", "指标参数(&P)", 1},
    {"N81", "指标管理      Ctrl+F", 1},
    {"", "-", 1},
    {"N65", "商品叠加      Ctrl+O", 1},
    {"A1", "套利分析      Ctrl+A", 1},
    {"D1", "叠加坐标(&D)", 1},
    {"R1", "相对坐标(&R)", 2, 0},
    {"R2", "绝对坐标(&A)", 2, 1},
    {"N32", "坐标类型(&T)", 1},
    {"V1", "数值坐标(&V)", 2, 0},
    {"P1", "百分比坐标(&P)", 2, 1},
    {"L2", "对数坐标(&L)", 2, 2, kHidden},
    {"G1", "坐标反转(&E)", 1},
    {"CtrlR1", "启用          Ctrl+R", 2},
    {"S2", "反转副图(&S)", 2},
    {"R3", "参考线(&R)", 1},
    {"W1", "除权状态(&W)", 1},
    {"N41", "不除权(&R)", 2, 0},
    {"N42", "前复权      Ctrl+V", 2, 1},
    {"N43", "后复权      Ctrl+B", 2, 2},
    {"MenuItem128", "画线工具      Alt+F12", 1},
    {"N2", "板块", 0},
    {"N3", "新闻", 0, 0, kHidden},
    {"N26", "即时新闻      F9", 1},
    {"F101", "背景资料      F10", 1},
    {"N161", "信息地雷      16", 1},
    {"N44", "上证信息      71", 1},
    {"N45", "深证信息      72", 1},
    {"N25", "网站", 0},
    {"N50", "手机行情", 0},
    {"MenuItem143", "工具", 0},
    {"MenuItem144", "板块设置(&B)", 1},
    {"MenuItem145", "报价栏目(&E)", 1},
    {"", "-", 1},
    {"Y1", "周期设置(&Y)", 1},
    {"N35", "热键定义(&H)", 1},
    {"N33", "显示风格(&S)", 1},
    {"N49", "时区设定(&Z)", 1},
    {"N67", "颜色字体(&T)", 1},
    {"O2", "选项(&O)", 1, 0, kHidden},
    {"N300", "我的目录(&D)", 1},
    {"N73", "修改密码(&P)", 1},
    {"N30", "交易设置(&D)", 1, 0, kHidden},
    {"", "-", 1},
    {"O1", "预警开关(&O)", 1},
    {"S1", "预警设置(&S)", 1},
    {"L1", "预警列表(&L)", 1},
    {"", "-", 1},
    {"N55", "循环报价      -", 1},
    {"N22", "数据刷新(&R)", 1},
    {"N21", "计算器(&C)", 1},
    {"MenuItem142", "交易", 0},
    {"N5", "帮助", 0},
    {"MenuItem167", "使用说明(&H)", 1, 0, kHidden},
    {"N66", "常见问题(&F)", 1, 0, kHidden},
    {"N47", "快捷键(&K)", 1, 0, kHidden},
    {"N63", "免责条款(&N)", 1, 0, kHidden},
    {"MenuItem170", "用户信息(&U)", 1},
    {"N64", "在线支持(&Q)", 1},
    {"F1", "意见反馈(&S)", 1, 0, kHidden},
    {"N72", "关于(&A)", 1, 0, kHidden},
    {"N52", "系统消息(&S)", 1},
};

// Only the name and caption of these rows are read; all go straight under the popup's root.
const FixedItem kFramePopup[] = {
    {"N4", "全屏显示    Ctrl+P", 0},
    {"N6", "工具栏(&T)", 0},
    {"N7", "状态栏(&S)", 0},
};

}  // namespace

// Null for an unknown name and for a component that is not a menu item. Many callers use the
// result unchecked, so renaming a row of kFixedMenu means changing the lookups too.
TMenuItem* TMFrame::MenuItem(const char* name) const {
  auto it = named_.find(name);
  return it == named_.end() ? nullptr : dynamic_cast<TMenuItem*>(it->second);
}

TToolButton* TMFrame::ToolButton(const char* name) const {
  auto it = named_.find(name);
  return it == named_.end() ? nullptr : dynamic_cast<TToolButton*>(it->second);
}

void TMFrame::BuildMainMenu() {
  MainMenu1 = new TMainMenu(this);
  // parents[d] is the item that a row of depth d goes under. N13 at depth 0 becomes parents[1],
  // N20 at depth 1 goes under it and becomes parents[2], and MenuItem119 at depth 2 goes under
  // N20. The row order is thus the tree.
  TMenuItem* parents[3] = {MainMenu1->Items(), nullptr, nullptr};
  for (const FixedItem& fixed : kFixedMenu) {
    TMenuItem* item = AddItem(this, parents[fixed.depth], fixed.caption, fixed.tag);
    item->SetVisible(fixed.visible);
    if (fixed.depth + 1 < 3) parents[fixed.depth + 1] = item;
    if (fixed.name[0]) named_[fixed.name] = item;
  }
  // The run-time menus hang their items on N2, N25, N33, N49 and MenuItem142, so these members
  // must be set before any of those builders runs.
  N1 = MenuItem("N1");
  MenuItem94 = MenuItem("MenuItem94");
  T1 = MenuItem("T1");
  N51 = MenuItem("N51");
  MenuItem100 = MenuItem("MenuItem100");
  MenuItem103 = MenuItem("MenuItem103");
  Q1 = MenuItem("Q1");
  N9 = MenuItem("N9");
  N17 = MenuItem("N17");
  MenuItem117 = MenuItem("MenuItem117");
  N2 = MenuItem("N2");
  N25 = MenuItem("N25");
  N50 = MenuItem("N50");
  MenuItem143 = MenuItem("MenuItem143");
  N33 = MenuItem("N33");
  N49 = MenuItem("N49");
  MenuItem142 = MenuItem("MenuItem142");
  ImportPageMenu = MenuItem("ImportPageMenu");
  for (const char* period : {"MenuItem119", "MenuItem120", "MenuItem121", "N23", "N27", "N28", "N31", "MenuItem122",
                             "MenuItem123", "MenuItem124", "MenuItem125", "N1201", "N241", "N29"}) {
    MenuItem(period)->SetRadioItem(true);
  }
  // Comes after the loop because checking a radio item clears the others of its group; the daily
  // period is the one marked at the start.
  MenuItem("MenuItem119")->SetChecked(true);
  BuildLineToolMenu(*this, MenuItem("MenuItem128"));
  PopupMenu1 = new TPopupMenu(this);
  for (const FixedItem& fixed : kFramePopup) named_[fixed.name] = AddItem(this, PopupMenu1->Items(), fixed.caption);
  PopupMenu = PopupMenu1;
}

// The "::" picks the free function that makes the nodes; the bare name would be this method. It
// appends without clearing, and must run before BuildCustomBlockMenu, which recognises its own
// submenu only as the last item of N2.
void TMFrame::BuildBlockMenu() { AddNodes(this, N2, ::BuildBlockMenu(), NClick); }

void TMFrame::BuildCustomBlockMenu() {
  // While a popup is open or its choice is running, the call is kept and made again afterwards,
  // since the popup's command ids count the items as they stood when it opened. Without a bar the
  // menu is rebuilt at once.
  if (menuBar_ && menuBar_->HoldRebuild([this] { BuildCustomBlockMenu(); })) return;
  // Takes out the submenu of the previous call, if there was one. When the user has no blocks
  // left, nothing is put in its place.
  if (N2->Count() > 0 && N2->Items(N2->Count() - 1)->Caption() == kCustomBlocks)
    delete N2->Items(N2->Count() - 1);
  const MenuNode custom = ::BuildCustomBlockMenu();
  if (custom.items.empty()) return;
  AddNodes(this, N2, {custom}, NClick);
}

void TMFrame::BuildTradingMenu() {
  // The settings item of this very menu leads here through N30Click, so without the hold Clear
  // would remove the item whose click is still running.
  if (menuBar_ && menuBar_->HoldRebuild([this] { BuildTradingMenu(); })) return;
  MenuItem142->Clear();
  const std::vector<TradingMenuProgram> programs = TradingMenuPrograms();
  // The tag is the program's number plus one, and MenuItem142Click takes the one off again:
  // program 0 has tag 1.
  for (const TradingMenuProgram& program : programs)
    Attach(AddNamedItem(this, MenuItem142, program.name, program.number + 1), MenuItem142Click);
  if (!programs.empty()) AddItem(this, MenuItem142, "-");
  Attach(AddItem(this, MenuItem142, "交易设置(&S)", kTradingSettingsItemTag), MenuItem142Click);
  Attach(AddItem(this, MenuItem142, "下单精灵", kSmartDealItemTag), MenuItem142Click);
  TMenuItem* quickDeal = AddItem(this, MenuItem142, "闪电手", kQuickDealItemTag);
  // A new item starts unmarked, so the mark is taken from the panel; later changes come from
  // ShowQuickDeal, which finds the item by its tag.
  quickDeal->SetChecked(Panel4->Visible());
  Attach(quickDeal, MenuItem142Click);
  // Finds the module only if the process has already loaded it, so the outcome depends on when the
  // menu is built. Nothing here shows the button again.
  if (GetModuleHandleA("VUDezurudEvi.dll")) ToolButton17->SetVisible(false);
}

void TMFrame::BuildColorMenu() {
  for (int n = 0;; ++n) {
    char section[16];
    std::snprintf(section, sizeof section, "Color%d", n);
    char name[kSchemeNameSize];
    GetPrivateProfileStringA(section, "Name", "", name, sizeof name, UserFile(kUserSettingIni).path);
    // The first section without a name ends the list: with Color0, Color1 and Color3 only 0 and 1
    // appear. Tags therefore run without gaps, which ToolButton15Click relies on when it steps to
    // the next scheme.
    if (!name[0]) break;
    TMenuItem* item = AddNamedItem(this, N33, name, n);
    item->SetRadioItem(true);
    item->SetChecked(n == gCurrentTheme);
    Attach(item, ColorClick);
  }
}

void TMFrame::BuildZoneMenu() {
  // The second limit keeps the index within the table even when the stored count is larger.
  for (DWORD n = 0; n < gTimeZones.count && n < kMaxTimeZones; ++n) {
    const TIMEZONEENTRY& zone = gTimeZones.zones[n];
    TMenuItem* item = AddNamedItem(this, N49, std::string(zone.name, WholeFieldLength(zone.name, sizeof zone.name)).c_str(),
                                   static_cast<int>(n));
    // Set before the mark, because checking a radio item clears the others with the same group
    // index.
    item->GroupIndex = kZoneGroup;
    item->SetRadioItem(true);
    item->SetChecked(n == gTimeZones.currentZone);
    Attach(item, ReferZoneClick);
  }
}

void TMFrame::BuildWebMenu() {
  char wap[260];
  GetPrivateProfileStringA("Web", "Wap", "", wap, sizeof wap, "..\\cfg\\setting.ini");
  // Only the item's visibility is decided here; N50Click reads the address again.
  if (!wap[0]) N50->SetVisible(false);
  char menuName[kWebMenuNameSize];
  GetPrivateProfileStringA("WEB", "MenuName", "网站", menuName, sizeof menuName, kProgramSettingIni);
  N25->SetCaption(menuName);
  // Only the tag goes into the item, not the address: OpenWebLink reads the value again at the
  // click, so an address edited meanwhile is used. These captions go through SetCaption, so "&" in
  // the settings marks a mnemonic.
  for (const WebItem& web : ReadWebItems()) Attach(AddItem(this, N25, web.caption.c_str(), web.tag), WebClick);
}

// The items are hidden, not removed, so lookups by name and rebuilds under N2 go on working.
void TMFrame::HideToolGroups() {
  LineBtn->SetVisible(false);
  MenuItem117->SetVisible(false);
  for (TToolButton* button : PeriodButtons) button->SetVisible(false);
  N2->SetVisible(false);
}
