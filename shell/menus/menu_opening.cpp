// The menus that adjust themselves as they open: "系统", "工具" and "分析"
// (with the indicator list rebuilt from the indicator store).
#include <cstring>
#include <string>

#include "feed/link/normal_clnt.h"
#include "feed/link/realdata_clnt.h"
#include "formula/store/index_manager.h"
#include "formula/store/indicator_caption.h"
#include "marketdata/hotkey_table.h"
#include "shell/commands/executor.h"
#include "shell/frame/handlers/commands.h"
#include "shell/commands/hotkey_captions.h"
#include "shell/frame/main_frame.h"
#include "shell/page/multi_view_main.h"
#include "shell/view/command.h"

namespace {

constexpr int kZoomCommand = 40;
// "不除权(&R)", "前复权", "后复权" by the chart's ex-rights mode.
constexpr const char* kAdjustmentItems[3] = {"N41", "N42", "N43"};

// The first slot with the command wins; an unassigned command gives an empty text.
std::string KeyTextOf(int command) {
  for (int i = 0; i < kHotKeySlots; ++i) {
    if (gHotKeyTable[i].number != command) continue;
    char text[64];
    GetHotkeyDisplayText(gHotKeyTable[i], text, sizeof text);
    return text;
  }
  return "";
}

}  // namespace

// Each handler sets captions, marks and visibility before the popup is made from the items, so the
// state is read anew at every opening. The items are looked up by name, so BuildMainMenu has to
// run first.
void TMFrame::AttachMenuOpening() {
  N1->OnClick = [this](TObject*) {
    MenuItem("C1")->SetCaption(gNormalClnt && gRealDataClnt ? "断开连接(&D)" : "连接主站(&C)");
    const bool maximised = page_ && page_->MaximisedView();
    MenuItem("N54")->SetCaption(
        ((maximised ? "窗口还原      " : "窗口放大      ") + KeyTextOf(kZoomCommand)).c_str());
  };
  MenuItem143->OnClick = [this](TObject*) {
    TMultiViewChild* active = page_ ? page_->ActiveView() : nullptr;
    MenuItem("MenuItem145")->SetVisible(active && active->Attr.kind == VIEW_KIND_REPORT);
  };
  MenuItem117->OnClick = [this](TObject*) {
    ChartMenuState chart;
    // `chart` holds an answer only when this is true, so every read of it below is guarded by
    // `kline`.
    const bool kline = ActiveChartState(chart);
    MenuItem("W1")->SetVisible(kline && chart.stockMarket);
    if (kline)
      for (int mode = 0; mode < 3; ++mode) MenuItem(kAdjustmentItems[mode])->SetChecked(chart.adjustment == mode);
    MenuItem("D1")->SetVisible(kline && chart.overlays);
    if (kline && chart.overlays) {
      MenuItem("R1")->SetChecked(chart.overlayRelative);
      MenuItem("R2")->SetChecked(!chart.overlayRelative);
    }
    // Unlike W1 and D1, this one stays visible without a K-line chart; only a spread chart hides
    // it.
    MenuItem("P1")->SetVisible(!kline || !chart.spread);
    TMenuItem* list = MenuItem("N18");
    // The list is made again at each opening, so the old entries go first or they would pile up.
    list->Clear();
    // Counts on across the groups: groups of 3 and 2 indicators give tags 0-2 and 3-4.
    // RefreshIndex hands this tag to ListedIndicator together with the caption.
    int position = 0;
    for (CZtIndexGroup* group = gIndexManager.FirstGroup(); group; group = group->next) {
      auto* sub = new TMenuItem(this);
      sub->SetTextCaption(group->name);
      list->Add(sub);
      for (CZtIndex* index = group->first; index; index = index->next) {
        auto* item = new TMenuItem(this);
        item->SetTextCaption(IndicatorMenuCaption(*index).c_str());
        item->Tag = position++;
        item->OnClick = [this, item](TObject*) { RefreshIndex(item); };
        sub->Add(item);
      }
    }
  };
  MenuItem("G1")->OnClick = [this](TObject*) {
    ChartMenuState chart;
    // Without a K-line chart the marks stay as the last opening left them.
    if (!ActiveChartState(chart)) return;
    MenuItem("CtrlR1")->SetChecked(chart.reversed);
    MenuItem("S2")->SetChecked(chart.reverseSub);
  };
}

// False when there is no active view, when it is not a K-line chart, or when the view answers 0;
// callers must not use `state` then.
bool TMFrame::ActiveChartState(ChartMenuState& state) {
  CommandView* active = commands_ ? commands_->ActiveView() : nullptr;
  return active && active->Kind() == VIEW_KIND_KLINE &&
         active->Run(kCmdChartMenuState, reinterpret_cast<LPARAM>(&state)) != 0;
}

void TMFrame::RefreshIndex(TMenuItem* item) {
  // The view is looked up at the click, not kept from when the list was made. An indicator that is
  // no longer found changes nothing.
  CommandView* active = commands_ ? commands_->ActiveView() : nullptr;
  if (!active || active->Kind() != VIEW_KIND_KLINE) return;
  if (const CZtIndex* index = ListedIndicator(item->Tag, item->Caption().c_str()))
    active->Run(kCmdSelectIndicator, reinterpret_cast<LPARAM>(index->name));
}
