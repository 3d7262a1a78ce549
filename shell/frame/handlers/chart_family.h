// The chart menu's and tool bar's way of showing the active instrument in
// another kind of chart: a linked chart of that kind is told the instrument
// (and not activated), else the active view gives way to a new chart.
#pragma once

#include "shell/commands/context.h"

enum class ChartFamily {
  kKLineButton,  // tool bar "K线图": from an intraday chart, F10 view or quote list, its list passed on
  kKLineItem,    // "K 线图(&K)": from any view but a K-line chart
  kTrendButton,  // tool bar "走势图": its list passed on, then the tick-first option both ways
  kTickItem,     // "闪电图(&T)": an active intraday chart itself, then tick mode
  kMinuteItem,   // "分时图(&M)": the same, then minute mode
};

// The chart shown, or null when the member's condition did not hold.
CommandView* ShowInChartFamily(CommandContext& context, ChartFamily member);
