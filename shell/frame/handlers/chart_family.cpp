/*
 * Turns a chart button or menu item into a view of the active instrument. The active view decides
 * whether the member runs at all; then either that view itself is used or a record filled from it
 * goes to BringUp, and last the tick or minute mode is set on the chart that results.
 */
#include "shell/frame/handlers/chart_family.h"

#include "shell/commands/bring_up.h"
#include "shell/view/defaults.h"

namespace {

bool Runs(ChartFamily member, int activeKind) {
  switch (member) {
    case ChartFamily::kKLineButton:
      return activeKind == VIEW_KIND_TREND || activeKind == VIEW_KIND_REPORT || activeKind == VIEW_KIND_F10;
    case ChartFamily::kKLineItem: return activeKind != VIEW_KIND_KLINE;
    default: return true;
  }
}

int TargetKind(ChartFamily member) {
  return member == ChartFamily::kKLineButton || member == ChartFamily::kKLineItem ? VIEW_KIND_KLINE
                                                                                  : VIEW_KIND_TREND;
}

// Only the two tool bar buttons hand on the active view's list; the menu items pass the instrument
// and block alone.
bool PassesList(ChartFamily member) {
  return member == ChartFamily::kKLineButton || member == ChartFamily::kTrendButton;
}

// The chart offers only a toggle, so it is run just when the mode differs; otherwise asking for
// tick mode twice would switch it off.
void SetTickMode(CommandView& chart, bool tick) {
  if (chart.Attr().TickMode() != tick) chart.Run(kCmdToggleTickMode);
}

}  // namespace

CommandView* ShowInChartFamily(CommandContext& context, ChartFamily member) {
  CommandView* active = context.page.ActiveView();
  if (!active || !Runs(member, active->Kind())) return nullptr;
  const bool intradayItem = member == ChartFamily::kTickItem || member == ChartFamily::kMinuteItem;
  // A tick or minute item on an active intraday chart changes that chart in place, so no record is
  // built and no linked view is told.
  CommandView* chart = intradayItem && active->Kind() == VIEW_KIND_TREND ? active : nullptr;
  if (!chart) {
    const int kind = TargetKind(member);
    ViewRecord record;
    if (!SetViewAttrDefaults(kind, &record.attr)) return nullptr;
    // Set after the defaults, which are written to the same attributes.
    record.attr.instrument = active->Attr().instrument;
    record.attr.currentBlock = active->Attr().currentBlock;
    if (PassesList(member)) PassNavigation(*active, record);
    const BringUpNotice notice{.send = true,
                               .a = static_cast<int>(record.attr.currentBlock),
                               .withRecord = PassesList(member),
                               .activate = false};
    chart = BringUp(context, kind, false, record, notice);
  }
  if (!chart) return nullptr;
  if (member == ChartFamily::kTrendButton) ApplyTickFirst(context, chart, true);
  if (member == ChartFamily::kTickItem) SetTickMode(*chart, true);
  if (member == ChartFamily::kMinuteItem) SetTickMode(*chart, false);
  return chart;
}
