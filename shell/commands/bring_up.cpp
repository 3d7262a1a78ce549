/*
 * Brings views up for a record and builds the records they are shown from. BringUp and
 * ShowInIntradayChart look for a fitting view first and replace the active one when there is none;
 * whether the view was found then decides how ApplyTickFirst treats it. RecordForActiveInstrument
 * fills a record from history or defaults and finishes through PassNavigation, which attaches the
 * list of instruments to step through.
 */
#include "shell/commands/bring_up.h"

#include "shell/page/messages.h"
#include "shell/view/defaults.h"

namespace {

bool IsChart(int kind) { return kind == VIEW_KIND_TREND || kind == VIEW_KIND_KLINE; }

}  // namespace

CommandView* BringUp(CommandContext& context, int kind, bool any, const ViewRecord& record,
                     const BringUpNotice& notice, bool* found) {
  CommandView* view = context.page.FindView(kind, any);
  if (found) *found = view != nullptr;
  if (!view) return context.page.ReplaceActiveView(record);
  if (notice.send)
    view->Notify(1, record.attr.instrument.Packed(), notice.a,
                 notice.withRecord ? reinterpret_cast<LPARAM>(&record) : 0);
  if (notice.activate) view->Activate();
  CommandView* maximised = context.page.MaximisedView();
  // Asked after activation; the page is told to maximise this view only when a different one is
  // still maximised.
  if (maximised && maximised != view) context.page.Post(WM_PAGE_MAXIMIZE_VIEW, 0, view);
  return view;
}

void ApplyTickFirst(CommandContext& context, CommandView* chart, bool found) {
  if (!chart || chart->Kind() != VIEW_KIND_TREND) return;
  const bool tick = chart->Attr().TickMode();
  const bool tickFirst = context.frame.TickFirst();
  // The command is a toggle, so it must run only when the mode disagrees with the option. With
  // tick-first on, a new chart in minute mode is left alone, while a found one is switched.
  if ((!tickFirst && tick) || (found && tickFirst && !tick)) chart->Run(kCmdToggleTickMode);
}

void ShowInIntradayChart(CommandContext& context, const ViewRecord& record) {
  CommandPage& page = context.page;
  page.ShowInLinkedViews(record, page.MaximisedView() != nullptr);
  CommandView* chart = page.FindView(VIEW_KIND_TREND, false);
  // Remembered now because `chart` is overwritten below when nothing was found.
  const bool found = chart != nullptr;
  if (found) {
    chart->Activate();
    CommandView* maximised = page.MaximisedView();
    if (maximised && maximised != chart) page.Post(WM_PAGE_MAXIMIZE_VIEW, 0, chart);
  } else {
    chart = page.ReplaceActiveView(record);
  }
  ApplyTickFirst(context, chart, found);
}

void TakeRowNavigation(CommandView& list, ViewRecord& record) {
  auto navigation = std::make_shared<NavigationList>();
  const int row = list.Run(kCmdRowInstruments, reinterpret_cast<LPARAM>(&navigation->instruments));
  record.navigation = navigation;
  // The row counts from 1 and the position from 0: row 3 gives position 2, and a result of 0 gives
  // -1.
  record.attr.SetNavigationPosition(row - 1);
}

bool RecordForActiveInstrument(CommandView& active, int kind, bool fromHistory, ViewRecord& record) {
  bool fromRecord = false;
  if (fromHistory && active.History()) {
    ViewHistory& history = *active.History();
    // History is stored newest last, so walking backwards picks the latest state of that kind.
    for (int i = history.GetCount() - 1; i >= 0 && !fromRecord; --i) {
      if (history.GetData()[i].kind == kind) {
        record.attr = history.GetData()[i];
        fromRecord = true;
      }
    }
  }
  if (!fromRecord && !SetViewAttrDefaults(kind, &record.attr)) return false;
  // Replaces the instrument that came with the history entry; only the view's settings are reused
  // from it.
  record.attr.instrument = active.Attr().instrument;
  if (fromHistory) record.attr.currentBlock = active.Attr().currentBlock;
  PassNavigation(active, record);
  return true;
}

void PassNavigation(CommandView& from, ViewRecord& record) {
  // Cleared first so that a reused record cannot carry an old list into a kind that passes none.
  record.navigation = nullptr;
  const int kind = from.Kind();
  if (IsChart(kind) || kind == VIEW_KIND_F10) {
    record.navigation = from.Navigation();
    record.attr.SetNavigationPosition(from.Attr().NavigationPosition());
  } else if (kind == VIEW_KIND_REPORT) {
    TakeRowNavigation(from, record);
  }
}
