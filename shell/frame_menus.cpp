// The frame's menu bar: the fixed menus, and the run-time menus built from
// markets, blocks, colour schemes, time zones, web links and trading programs.
#include <cstdio>
#include <cstring>
#include <string>

#include "marketdata/theme.h"
#include "marketdata/time_zones.h"
#include "shell/main_frame.h"
#include "shell/menu_model.h"
#include "shell/user_files.h"

namespace {

// Programs come from the keys Name0 to Name3.
constexpr int kTradingPrograms = 4;
// Lies clear of the program tags, which run from 1 to 4, so the shared click handler can tell the
// settings item apart.
constexpr int kTradingSettingsTag = 100;
constexpr int kProgramNameSize = 64;
constexpr int kSchemeNameSize = 512;
constexpr int kWebMenuNameSize = 64;
constexpr BYTE kZoneGroup = 2;
constexpr char kCustomBlocks[] = "自选板块";

// Runs the frame's handler of that name as the item's click, when one is set.
void Attach(TMenuItem* item, std::function<void(TMenuItem*)>& handler) {
  // The handler is held by reference, so one set or replaced after the menu was built still takes
  // effect at the next click; it has to outlive the item.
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

// Builds the tree depth first. Only leaves get the click handler: a node with children just opens
// its submenu, and a separator gets none.
void AddNodes(TComponent* owner, TMenuItem* parent, const std::vector<MenuNode>& nodes,
              std::function<void(TMenuItem*)>& handler) {
  for (const MenuNode& node : nodes) {
    TMenuItem* item = AddItem(owner, parent, node.caption.c_str(), node.tag);
    if (!node.items.empty()) {
      AddNodes(owner, item, node.items, handler);
    } else if (!node.IsSeparator()) {
      Attach(item, handler);
    }
  }
}

}  // namespace

// Has to run before the other Build methods here, since they hang their items on N2, N25, N33,
// N49, N50 and MenuItem142 made in it. The order of the calls is the order on screen.
void TMFrame::BuildMainMenu() {
  MainMenu1 = new TMainMenu(this);
  TMenuItem* bar = MainMenu1->Items();
  N1 = AddItem(this, bar, "系统");
  MenuItem94 = AddItem(this, N1, "走势图优先(&M)");
  T1 = AddItem(this, N1, "闪电图优先(&T)");
  N51 = AddItem(this, N1, "报价网格(&G)");
  AddItem(this, N1, "-");
  MenuItem100 = AddItem(this, N1, "工具栏(&O)");
  MenuItem103 = AddItem(this, N1, "状态栏(&S)");
  Q1 = AddItem(this, N1, "报价排(&Q)");
  N9 = AddItem(this, bar, "页面");
  N17 = AddItem(this, N9, "自动保存页面(&A)");
  MenuItem117 = AddItem(this, bar, "分析");
  N2 = AddItem(this, bar, "板块");
  N25 = AddItem(this, bar, "网站");
  N50 = AddItem(this, bar, "手机行情");
  MenuItem143 = AddItem(this, bar, "工具");
  N33 = AddItem(this, MenuItem143, "显示风格(&S)");
  N49 = AddItem(this, MenuItem143, "时区设定(&Z)");
  MenuItem142 = AddItem(this, bar, "交易");
  SetMenu(MainMenu1);
}

// The leading :: picks the free function; without it the method of the same name would be found.
// Items are appended, and N2 is not cleared first.
void TMFrame::BuildBlockMenu() { AddNodes(this, N2, ::BuildBlockMenu(), NClick); }

void TMFrame::BuildCustomBlockMenu() {
  // The custom submenu is recognised by its caption and only in last place, so nothing may be
  // appended to N2 after it. Removing it first keeps repeated calls from stacking copies.
  if (N2->Count() > 0 && N2->Items(N2->Count() - 1)->Caption() == kCustomBlocks)
    delete N2->Items(N2->Count() - 1);
  const MenuNode custom = ::BuildCustomBlockMenu();
  // With no custom blocks the entry stays away altogether.
  if (custom.items.empty()) return;
  AddNodes(this, N2, {custom}, NClick);
}

void TMFrame::BuildTradingMenu() {
  // Emptied first, so the menu can be rebuilt at any time.
  MenuItem142->Clear();
  bool any = false;
  for (int i = 0; i < kTradingPrograms; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "Name%d", i);
    char name[kProgramNameSize];
    GetPrivateProfileStringA("CONSIGN", key, "", name, sizeof name, "..\\CFG\\TRADING.INI");
    // A gap is skipped and does not end the list. The tag keeps the key's number: with only Name0
    // and Name2 set, the tags are 1 and 3.
    if (!name[0]) continue;
    Attach(AddItem(this, MenuItem142, name, i + 1), MenuItem142Click);
    any = true;
  }
  if (any) AddItem(this, MenuItem142, "-");
  Attach(AddItem(this, MenuItem142, "交易设置(&S)", kTradingSettingsTag), MenuItem142Click);
  // Only asks whether the module is already loaded in this process; it loads nothing.
  if (GetModuleHandleA("VUDezurudEvi.dll")) ToolButton17->SetVisible(false);
}

void TMFrame::BuildColorMenu() {
  // The first section without a name ends the list, so the numbering must have no gaps: with
  // Color0, Color1 and Color3 only two schemes appear. The number becomes the tag and is what
  // gCurrentTheme is compared with.
  for (int n = 0;; ++n) {
    char section[16];
    std::snprintf(section, sizeof section, "Color%d", n);
    char name[kSchemeNameSize];
    GetPrivateProfileStringA(section, "Name", "", name, sizeof name, UserFile(kUserSettingIni).path);
    if (!name[0]) break;
    TMenuItem* item = AddItem(this, N33, name, n);
    item->SetRadioItem(true);
    item->SetChecked(n == gCurrentTheme);
    Attach(item, ColorClick);
  }
}

void TMFrame::BuildZoneMenu() {
  // Bounded by the table's size as well as by its stored count.
  for (DWORD n = 0; n < gTimeZones.count && n < kMaxTimeZones; ++n) {
    const TIMEZONEENTRY& zone = gTimeZones.zones[n];
    // A name may fill its array with no closing zero, so its length is limited by the array.
    TMenuItem* item = AddItem(this, N49, std::string(zone.name, strnlen(zone.name, sizeof zone.name)).c_str(),
                              static_cast<int>(n));
    item->GroupIndex = kZoneGroup;
    item->SetRadioItem(true);
    item->SetChecked(n == gTimeZones.currentZone);
    Attach(item, ReferZoneClick);
  }
}

// An empty Wap setting hides the phone menu; the web menu takes its caption from the program
// settings, with "网站" as the fallback.
void TMFrame::BuildWebMenu() {
  char wap[260];
  GetPrivateProfileStringA("Web", "Wap", "", wap, sizeof wap, "..\\cfg\\setting.ini");
  if (!wap[0]) N50->SetVisible(false);
  char menuName[kWebMenuNameSize];
  GetPrivateProfileStringA("WEB", "MenuName", "网站", menuName, sizeof menuName, kProgramSettingIni);
  N25->SetCaption(menuName);
  for (const WebItem& web : ReadWebItems()) Attach(AddItem(this, N25, web.caption.c_str(), web.tag), WebClick);
}

// The items are hidden, not removed, so the pointers stay valid; the skinned bar leaves hidden
// items out at its next Layout.
void TMFrame::HideToolGroups() {
  LineBtn->SetVisible(false);
  MenuItem117->SetVisible(false);
  for (TToolButton* button : PeriodButtons) button->SetVisible(false);
  N2->SetVisible(false);
}
