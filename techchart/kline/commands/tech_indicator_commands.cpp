// The indicator commands of the chart: parameters, reference lines, the
// formula edit, deletion, the manager, the store menu and the choice
// between the indicator menu and the chart menu on a right click.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/files/typed_number.h"
#include "formula/dialogs/index_editor_dlg.h"
#include "formula/dialogs/index_manager_dlg.h"
#include "formula/dialogs/index_param_dlg.h"
#include "formula/dialogs/index_refline_dlg.h"
#include "formula/dialogs/input_text_dlg.h"
#include "formula/language/indicator.h"
#include "formula/store/index_manager.h"
#include "formula/store/indicator_caption.h"
#include "formula/store/indicator_edit.h"
#include "marketdata/custom_messages.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "platform/win/text/crt.h"
#include "shell/dialogs/modal_flag.h"
#include "shell/frame/main_frame.h"
#include "shell/frame/window/messages.h"
#include "techchart/kline/form/tech_form.h"

namespace {

constexpr char kHintCaption[] = "提示";
constexpr int kPasswordLength = 31;
// Indicators drawn by the chart itself, whose formulas cannot be edited.
constexpr const char* kFixedIndicators[] = {"K", "TWR", "BAR", "OX"};

void ShowHintBox(HWND owner, const char* text) { MessageBoxA(owner, text, kHintCaption, MB_ICONINFORMATION | MB_TOPMOST); }

// Runs a modal form with the shell's modal flag set.
int ShowModalFlagged(TForm& form) {
  gInModal = 1;
  const int result = form.ShowModal();
  gInModal = 0;
  return result;
}

// Asks for the formula's password until it matches; false when cancelled.
bool PasswordGiven(TComponent* owner, const CZtIndex& stored) {
  TInputTextDlg dialog(owner);
  for (;;) {
    dialog.Setup("输入密码", "请输入指标公式的密码:", nullptr, TInputTextDlg::kPasswordMode, kPasswordLength);
    if (ShowModalFlagged(dialog) != mrOk) return false;
    if (_stricmp(dialog.Edit1->Text().c_str(), stored.password) == 0) return true;
  }
}

// The current parameter values of `from` into `to`, as far as both have parameters.
void CopyParamValues(const CZtIndex& from, CZtIndex& to) {
  for (int i = 0; i < from.paramCount && i < to.paramCount && i < kMaxParams; ++i)
    to.params[i].current = from.params[i].current;
}

}  // namespace

CZtIndex* TTechForm::SelectedIndicator(bool refuseSpread, bool& spread) {
  spread = false;
  CZtIndex* main = paneIndex[0];
  if (main && main->selected) {
    if (refuseSpread && InSpread()) {
      spread = true;
      return nullptr;
    }
    return main;
  }
  // Overlays share the main indicator's parameters and formula.
  for (COverlappedStock* o = overlays; o && o->index; o = o->next)
    if (o->index->selected) return main;
  if (!overlays)
    for (CZtIndex* i = main ? main->next : nullptr; i; i = i->next)
      if (i->selected) return i;
  for (int p = 1; p < paneCount; ++p)
    for (CZtIndex* i = paneIndex[p]; i; i = i->next)
      if (i->selected) return i;
  return nullptr;
}

void TTechForm::PopupMenuAt(int x, int y) {
  bool spread = false;
  (SelectedIndicator(false, spread) ? PopupMenu2 : PopupMenu1)->Popup(x, y);
}

void TTechForm::N3Click() {
  bool spread = false;
  CZtIndex* index = SelectedIndicator(true, spread);
  if (!index) {
    ShowHintBox(Handle(), spread ? "套利分析无需设置参数。  " : "请先选中要修改参数的指标。  ");
    return;
  }
  TIndexParamDlg dialog(this, index, Attr.period);
  if (ShowModalFlagged(dialog) != mrOk) return;
  bool changed = false;
  for (int i = 0; i < index->paramCount && i < kMaxParams; ++i) {
    CZtIndexParam& param = index->params[i];
    // Read as the dialog checked it; a value out of range is dropped
    // silently, the others still apply.
    double value = 0;
    if (!ReadTypedDecimal(dialog.Edits[i]->Text().c_str(), value)) continue;
    if (value == param.current || value < param.minimum || value > param.maximum) continue;
    param.current = value;
    changed = true;
  }
  const bool everyPeriod = dialog.CheckBox1->Checked();
  if (!changed && !everyPeriod) return;
  const BYTE slot = everyPeriod ? 0 : Attr.period;
  index->SaveParamValues(slot);
  int kind = 0;
  DWORD period = 0;
  CycleToAgentKind(Attr.period, Attr.periodN, kind, period);
  // The values belong to the indicator's name and the period, not to a pane:
  // every other pane of this chart showing the indicator takes them too (the
  // message below passes them to the other charts only). The spread's own
  // indicator heading pane 0 is not one of them.
  bool mainTakes = index == paneIndex[0];
  for (int p = 0; p < paneCount; ++p)
    for (CZtIndex* other = p == 0 && InSpread() && paneIndex[0] ? paneIndex[0]->next : paneIndex[p]; other;
         other = other->next) {
      if (other == index || !other->name[0] || _stricmp(other->name, index->name) != 0) continue;
      CopyParamValues(*index, *other);
      CalculateOne(other, bars, barCount, false, false);
      if (other == paneIndex[0]) mainTakes = true;
    }
  if (mainTakes)
    for (COverlappedStock* o = overlays; o; o = o->next) {
      if (!o->index) continue;
      CopyParamValues(*index, *o->index);
      int count = 0;
      const auto* series = static_cast<const BARDATA*>(GetDataAgentSeries(o->agent, count));
      o->index->Calculate(Handle(), kind, period, GetInstrument(o->instrument), series,
                          series && count > 0 ? static_cast<DWORD>(count) : 0, false, false);
    }
  CalculateOne(index, bars, barCount, false, false);
  RenderChart();
  Refresh(true);
  if (gMainFrameWnd)
    PostMessageA(gMainFrameWnd, WM_INDICATOR_RECALC, reinterpret_cast<WPARAM>(this), static_cast<LPARAM>(slot));
}

void TTechForm::R3Click() {
  if (!paneIndex[0]) return;
  TIndexRefLineDlg dialog(this, paneIndex[0]);
  if (ShowModalFlagged(dialog) != mrOk) return;
  RenderChart();
  Refresh(true);
  // Levels set on a spread are its own: the instrument's stored price levels stay.
  if (!InSpread()) SaveRefLines();
}

void TTechForm::F1Click() {
  bool spread = false;
  CZtIndex* index = SelectedIndicator(true, spread);
  if (!index) {
    ShowHintBox(Handle(), spread ? "套利分析的公式不可修改。  " : "请先选中要修改的指标。  ");
    return;
  }
  for (const char* fixed : kFixedIndicators)
    if (_stricmp(index->name, fixed) == 0) {
      char text[64];
      std::snprintf(text, sizeof text, "指标 %s 不可修改。  ", index->name);
      MessageBoxA(Handle(), text, kHintCaption, MB_ICONWARNING | MB_TOPMOST);
      return;
    }
  char name[CZtIndex::kNameSize] = {};
  std::memcpy(name, index->name, sizeof name - 1);
  // The store's save worker waits while the dialogs are open.
  gIndexManager.Lock();
  CZtIndex* stored = gIndexManager.FindIndex(name);
  bool go = stored != nullptr;
  if (!go) {
    // The pane shows it undefined: the store let it go.
    char text[64];
    std::snprintf(text, sizeof text, "指标 %s 未定义，无法修改。  ", name);
    MessageBoxA(Handle(), text, kHintCaption, MB_ICONWARNING | MB_TOPMOST);
  }
  if (go && (stored->flags & kIndexSystem))
    go = MessageBoxA(Handle(), "确定要修改系统指标吗？指标修改后不可恢复，并且修改的内容有可能在软件更新时被覆盖。  ", "确认",
                     MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) == IDYES;
  if (go && (stored->flags & kIndexHasPassword)) go = PasswordGiven(this, *stored);
  if (go) {
    TIndexEditorDlg editor(this);
    editor.LoadIndex(*stored);
    if (ShowModalFlagged(editor) == mrOk) {
      ReplaceStoredIndicator(*stored, editor.WorkingIndex(), true);
      (void)gIndexManager.SaveAsync();  // the save reports its failure itself
    }
  }
  gIndexManager.Unlock();
}

void TTechForm::EraseIdxClick() {
  PostMessageA(Handle(), WM_KEYDOWN, VK_DELETE, 0);
  PostMessageA(Handle(), WM_KEYUP, VK_DELETE, 0);
}

void TTechForm::N30Click() { RunIndexManagerDlg(this); }

void TTechForm::RebuildStoreMenu() {
  // Everything after the form's own separator is the store's, whatever the
  // groups are named.
  const int separator = Nanaly->IndexOf(NStoreSeparator);
  while (Nanaly->Count() > separator + 1) delete Nanaly->Items(Nanaly->Count() - 1);
  int position = 0;
  for (CZtIndexGroup* group = gIndexManager.FirstGroup(); group; group = group->next) {
    auto* sub = new TMenuItem(this);
    sub->SetTextCaption(group->name);
    Nanaly->Add(sub);
    for (CZtIndex* index = group->first; index; index = index->next) {
      auto* item = new TMenuItem(this);
      item->SetTextCaption(IndicatorMenuCaption(*index).c_str());
      item->Tag = position++;
      item->OnClick = [this, item](TObject*) { RefreshIndex(item); };
      sub->Add(item);
    }
  }
}

void TTechForm::RefreshIndex(TMenuItem* item) {
  if (!item) return;
  if (const CZtIndex* index = ListedIndicator(item->Tag, item->Caption().c_str())) SelectIndex(index->name, true);
}
