// Showing an indicator by name, and stepping the selected sub-pane through
// the store's sub-chart indicators.
#include <cstdio>
#include <cstring>
#include <new>

#include "formula/language/indicator.h"
#include "formula/store/index_manager.h"
#include "marketdata/custom_messages.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "platform/win/text/crt.h"
#include "shell/entry/user_files.h"
#include "shell/frame/main_frame.h"
#include "techchart/kline/rules/indicator_walk.h"
#include "techchart/kline/form/tech_form.h"

namespace {

// Values of the kind bits in an indicator's flags. Whatever is neither of these two is treated as
// a sub-chart indicator.
constexpr DWORD kOverlayKind = 1;
constexpr DWORD kMainKind = 2;
constexpr double kSecondPaneRatios[2] = {0.6, 0.4};

// Taking the array by reference keeps its size known. The zero fill and the copy of one byte less
// guarantee a terminator; a longer name is cut.
void SetPaneName(char (&slot)[kIndicatorNameSize], const char* name) {
  std::memset(slot, 0, sizeof slot);
  std::strncpy(slot, name, sizeof slot - 1);
}

// The store's sub-chart indicators in store order (groups, then each group's own order).
std::vector<std::string> SubChartNames() {
  std::vector<std::string> names;
  for (CZtIndexGroup* group = gIndexManager.FirstGroup(); group; group = group->next)
    for (CZtIndex* index = group->first; index; index = index->next) {
      const DWORD kind = index->flags & kIndexKindMask;
      // strnlen stops at the buffer's end, so a name that fills it without a terminator is not
      // read beyond it.
      if (kind != kOverlayKind && kind != kMainKind) names.emplace_back(index->name, strnlen(index->name, CZtIndex::kNameSize));
    }
  return names;
}

}  // namespace

// Shows a stored indicator where its kind belongs: added to pane 0's chain, as the new main
// indicator, or in a sub-pane. An unknown name changes nothing. With apply false the objects are
// filled but neither calculated nor drawn, which the caller then has to do.
void TTechForm::SelectIndex(const char* requested, bool apply) {
  char name[CZtIndex::kNameSize] = {};
  if (requested) std::strncpy(name, requested, sizeof name - 1);
  const CZtIndex* stored = gIndexManager.FindIndex(name);
  if (!stored) return;
  const DWORD flags = stored->flags;
  // Without a main frame there are no rights to ask, so a restricted indicator is refused then
  // too.
  if ((flags & kIndexNeedsRight) && !(gMainFrame && gMainFrame->Rights().HasNewsTypeRight(name))) {
    char text[64];
    std::snprintf(text, sizeof text, "  你无权使用 %s 指标!  ", name);
    MessageBoxA(Handle(), text, "警告", MB_ICONERROR | MB_OK);
    return;
  }
  int kind = 0;
  DWORD period = 0;
  CycleToAgentKind(Attr.period, Attr.periodN, kind, period);
  const auto redraw = [&] {
    if (!apply) return;
    RenderChart();
    Refresh(true);
  };

  switch (flags & kIndexKindMask) {
    case kOverlayKind: {
      CZtIndex* main = paneIndex[0];
      if (!main) break;
      CZtIndex* tail = main;
      bool present = false;
      // One walk both looks for a duplicate and finds the tail. With nothing behind the main
      // indicator, the tail is the main one itself.
      for (CZtIndex* i = main->next; i; i = i->next) {
        present = present || _stricmp(i->name, name) == 0;
        tail = i;
      }
      if (present) break;
      // Remembers that MA accompanies K, so that the main branch below can add it again when the
      // user returns to K.
      if (_stricmp(name, "MA") == 0 && _stricmp(Attr.paneIndicators[0], "K") == 0) SetMaOnKSetting(true);
      auto* added = new (std::nothrow) CZtIndex;
      if (!added) break;
      tail->next = added;
      // An indicator the store cannot fill stays in the chain with the store's error.
      if (!gIndexManager.GetIndex(name, *added)) break;
      added->LoadParamValues(Attr.period);
      if (apply) CalculateOne(added, bars, barCount, false, false);
      // The whole chain is coloured again, as the new indicator's colours follow on from those
      // before it.
      ColorChain(main);
      redraw();
      break;
    }
    case kMainKind: {
      // A spread keeps its placeholder in pane 0, so the main indicator cannot be changed until
      // the spread ends.
      if (InSpread() || _stricmp(Attr.paneIndicators[0], name) == 0) break;
      SaveLinesBeforeIndicatorChange();
      // The name is recorded before the store is asked, so the pane keeps the new choice even if
      // the refill fails.
      SetPaneName(Attr.paneIndicators[0], name);
      if (CZtIndex* main = paneIndex[0]) {
        CZtIndex* rest = main->next;
        main->next = nullptr;
        if (gIndexManager.GetIndex(name, *main)) {
          main->LoadParamValues(Attr.period);
          if (apply) CalculateOne(main, bars, barCount, false, false);
        }
        main->next = rest;
        ColorChain(main);
        // The chain must be joined again before this nested call, which looks through it for an MA
        // already present and appends to its end.
        if (MaOnKSetting() && _stricmp(name, "K") == 0) SelectIndex("MA", apply);
      }
      // Overlays show the same indicator as the main pane, so each is refilled and calculated on
      // its own instrument's bars.
      for (COverlappedStock* o = overlays; o; o = o->next) {
        if (!o->index) continue;
        int count = 0;
        const auto* series = static_cast<const BARDATA*>(GetDataAgentSeries(o->agent, count));
        if (!gIndexManager.GetIndex(name, *o->index)) continue;
        o->index->LoadParamValues(Attr.period);
        if (apply)
          o->index->Calculate(Handle(), kind, period, GetInstrument(o->instrument), series,
                              series && count > 0 ? static_cast<DWORD>(count) : 0, true, false);
      }
      // Refilled indicators need their overlay colours set again.
      ColorOverlayOutputs();
      LoadLinesAfterIndicatorChange();
      redraw();
      break;
    }
    default: {
      // With three panes, selected pane 1 is used as it is, while selected pane 0 leads to pane 2.
      if (paneCount > 1) {
        // With the main pane selected the sub-chart indicator goes to the last pane:
        // opening a second pane over existing ones would drop them.
        const int pane = selectedPane > 0 && selectedPane < paneCount ? selectedPane : paneCount - 1;
        CZtIndex* index = paneIndex[pane];
        // An empty pane, or one already showing this indicator, is left alone.
        if (!index || _stricmp(index->name, name) == 0) break;
        SaveLinesBeforeIndicatorChange();
        SetPaneName(Attr.paneIndicators[pane], name);
        if (gIndexManager.GetIndex(name, *index)) {
          index->LoadParamValues(Attr.period);
          if (apply) CalculateOne(index, bars, barCount, true, false);
          ColorChain(index);
        }
        LoadLinesAfterIndicatorChange();
        redraw();
        break;
      }
      // Allocated before anything is changed, so a failure leaves the single pane as it was.
      auto* index = new (std::nothrow) CZtIndex;
      if (!index) break;
      SaveLinesBeforeIndicatorChange();
      SetPaneName(Attr.paneIndicators[1], name);
      delete paneIndex[1];
      paneIndex[1] = index;
      if (gIndexManager.GetIndex(name, *index)) {
        index->LoadParamValues(Attr.period);
        if (apply) CalculateOne(index, bars, barCount, true, false);
        ColorChain(index);
      }
      // The form's count and the saved one must stay equal. Count and ratios are set before the
      // layout call, which reads them.
      paneCount = 2;
      Attr.paneCount = 2;
      selectedPane = 1;
      paneRatio[0] = kSecondPaneRatios[0];
      paneRatio[1] = kSecondPaneRatios[1];
      LayOutPanesAtRatios();
      // The check mark follows the new pane count.
      N8->SetChecked(true);
      LoadLinesAfterIndicatorChange();
      redraw();
      break;
    }
  }
  // Reached from every branch of the switch, even when nothing changed; only the early returns
  // above skip it.
  if (gMainFrameWnd) PostMessageA(gMainFrameWnd, WM_REBUILD_SUBSCRIPTION, 0, 0);
}

// Needs at least two panes and an indicator in the selected one. The name list is built anew on
// each call, so a changed store is followed, and the current indicator's name is the starting
// point of the step.
void TTechForm::PrevPaneIndicator() {
  if (paneCount < 2 || !paneIndex[selectedPane]) return;
  const std::string name = PreviousIndicatorName(SubChartNames(), paneIndex[selectedPane]->name);
  if (!name.empty()) SelectIndex(name.c_str(), true);
}

void TTechForm::NextPaneIndicator() {
  if (paneCount < 2 || !paneIndex[selectedPane]) return;
  const std::string name = NextIndicatorName(SubChartNames(), paneIndex[selectedPane]->name);
  // An empty name means there is nothing to step to, and the pane stays as it is.
  if (!name.empty()) SelectIndex(name.c_str(), true);
}
