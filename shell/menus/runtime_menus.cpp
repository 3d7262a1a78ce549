// The handlers of the menus the frame builds at run time: blocks, colour
// schemes, time zones, web links and trading programs; with them the tool
// button that steps through the colour schemes, "手机行情" and the
// trading-program dialog.
#include <cstdio>
#include <cstring>

#include "marketdata/not_saved_notice.h"
#include "marketdata/theme.h"
#include "marketdata/instruments/time_zones.h"
#include "shell/menus/block_menu_click.h"
#include "shell/view/child_view.h"
#include "shell/frame/bars/status_bar.h"
#include "shell/frame/main_frame.h"
#include "shell/dialogs/modal_flag.h"
#include "shell/page/multi_view_main.h"
#include "shell/page/views.h"
#include "shell/entry/trading_programs.h"
#include "shell/entry/user_files.h"
#include "shell/entry/web_link.h"

namespace {

constexpr int kWebValueSize = 512;
constexpr int kWapSize = 260;  // at most 259 characters

// Web<n> of [WEB] read again: the address is the text after the first colon.
void OpenWebLink(int tag) {
  char key[16];
  std::snprintf(key, sizeof key, "Web%d", tag + 1);
  char value[kWebValueSize];
  GetPrivateProfileStringA("WEB", key, "", value, sizeof value, kProgramSettingIni);
  const char* colon = std::strchr(value, ':');
  OpenInBrowser(colon ? colon + 1 : "");
}

// A scheme the user picks is kept when picked, as the time zone is, so that a
// settings file that cannot take it is told at the gesture rather than at the close.
void KeepColorScheme(int theme) {
  char value[16];
  std::snprintf(value, sizeof value, "%d", theme);
  TellOnceIfNotSaved(WritePrivateProfileStringA("Parameter", "LastTheme", value, UserFile(kUserSettingIni).path),
                     "设置文件无法写入，显示风格没有保存。  ");
}

}  // namespace

void TMFrame::AttachRuntimeMenus() {
  NClick = [this](TMenuItem* item) {
    if (item) ShowBlockFromMenu(page_, item->Tag);
  };
  ColorClick = [this](TMenuItem* item) {
    if (!item) return;
    item->SetChecked(true);
    if (item->Tag == gCurrentTheme) return;
    ApplyColorScheme(item->Tag);
    KeepColorScheme(item->Tag);
  };
  ReferZoneClick = [this](TMenuItem* item) {
    if (!item || item->Tag < 0 || static_cast<DWORD>(item->Tag) >= gTimeZones.count) return;
    SelectTimeZone(gTimeZones, item->Tag);
    item->SetChecked(true);
    // The status clock shows the chosen zone's hour now, not at its next minute.
    StatusPanels().RepaintClock();
    ForPageViews(page_, [](TMultiViewChild& view) {
      if (IsChartView(view)) {
        view.LoadContent();
      } else if (view.Attr.kind == VIEW_KIND_REPORT) {
        RedrawWindow(view.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
      }
    });
  };
  WebClick = [](TMenuItem* item) {
    if (item) OpenWebLink(item->Tag);
  };
  MenuItem142Click = [this](TMenuItem* item) {
    if (!item) {
      if (!StartFirstTradingProgram()) N30Click();
    } else if (item->Tag == kTradingSettingsItemTag) {
      N30Click();
    } else if (item->Tag == kSmartDealItemTag) {
      SmartDealClick();
    } else if (item->Tag == kQuickDealItemTag) {
      ToggleQuickDeal();
    } else {
      StartTradingProgram(item->Tag - 1);
    }
  };
  if (TToolButton* button = ToolButton("ToolButton15")) button->OnClick = [this](TObject*) { ToolButton15Click(); };
  if (TMenuItem* item = MenuItem("N50")) item->OnClick = [this](TObject*) { N50Click(); };
  if (TMenuItem* item = MenuItem("N30")) item->OnClick = [this](TObject*) { N30Click(); };
}

void TMFrame::ApplyColorScheme(int theme) {
  gCurrentTheme = theme;
  LoadThemeColors(theme);
  LoadThemeFonts(theme);
  RecreateViewFonts();
  ForPageViews(page_, [](TMultiViewChild& view) { view.ApplyColors(); });
  if (gInfoMine.applyColors) gInfoMine.applyColors();
  if (statusPanels_) statusPanels_->RepaintPageName();
  if (page_) page_->Invalidate();
  quoteBoard_->ApplyColors();
  quoteBoard_->MeasureCell();
  quoteBoard_->Arrange();
  RebuildSubscription(1);
}

void TMFrame::ToolButton15Click() {
  const int count = N33->Count();
  if (count < 2) return;
  const int last = N33->Items(count - 1)->Tag;
  // A current scheme beyond the menu wraps too, so a scheme without an item
  // is never loaded.
  const int next = gCurrentTheme < 0 || gCurrentTheme >= last ? 0 : gCurrentTheme + 1;
  for (int i = 0; i < count; ++i)
    if (N33->Items(i)->Tag == next) N33->Items(i)->SetChecked(true);
  ApplyColorScheme(next);
  KeepColorScheme(next);
}

void TMFrame::N50Click() {
  char wap[kWapSize];
  GetPrivateProfileStringA("Web", "Wap", "", wap, sizeof wap, "..\\cfg\\setting.ini");
  if (wap[0]) OpenInBrowser(wap);
}

void TMFrame::SmartDealClick() {
  if (!gRunSmartDeal) return;
  // The picker opens on the market of the chart the user is looking at.
  const TMultiViewChild* active = page_ ? page_->ActiveView() : nullptr;
  const bool chart = active && (active->Attr.kind == VIEW_KIND_TREND || active->Attr.kind == VIEW_KIND_KLINE);
  gInModal = 1;
  gRunSmartDeal(this, chart ? active->Attr.instrument.market : -1);
  gInModal = 0;
}

void TMFrame::ToggleQuickDeal() {
  ToolButton17->SetDown(!ToolButton17->Down());
  ShowQuickDeal(ToolButton17->Down());
}

void TMFrame::ShowQuickDeal(bool shown) {
  Panel4->SetVisible(shown);
  for (int i = 0; i < MenuItem142->Count(); ++i)
    if (MenuItem142->Items(i)->Tag == kQuickDealItemTag) MenuItem142->Items(i)->SetChecked(shown);
}

void TMFrame::Panel4Resize() {
  if (quickDeal_) quickDeal_->Resize(Panel4->Width(), Panel4->Height());
}

void TMFrame::N30Click() {
  if (!gRunEditConsignDlg) return;
  gInModal = 1;
  const bool changed = gRunEditConsignDlg(this);
  gInModal = 0;
  if (changed) BuildTradingMenu();
}
