// The one way the frame's commands reach into a view: a view class that
// carries out such commands also derives from ViewCommandTarget; a view that
// does not (or a command it does not know) ignores them.
#pragma once

#include "platform/win/winapi.h"

// The executor asks the quote list to sort by a column: wParam the column.
constexpr UINT WM_REPORT_SORT = WM_USER + 1508;
constexpr WPARAM kSortColumnChange = 11;  // "幅度%"

enum ViewCommand : int {
  kCmdToggleTickMode = 1,   // intraday chart: minute trend <-> ticks
  kCmdSubView,              // arg: the command code (28-31, 77-80)
  kCmdChangePeriod,         // K-line chart, arg: period code (3 and 12 ask for N)
  kCmdSelectIndicator,      // K-line chart, arg: const char* name; the choice is stored
  kCmdAddBlockTab,          // quote list: the user adds a block tab
  kCmdCloseBlockTab,        // quote list: close the current block tab
  kCmdSelectBlockTab,       // quote list, arg: tab index
  kCmdDropLastBlockTab,     // quote list: remove the last tab and its entry
  kCmdAppendBlockTab,       // quote list, arg: const char* tab text; the record's last entry is its block
  kCmdAddToBlock,           // quote list or chart, arg: block id
  kCmdOverlay,              // K-line chart commands
  kCmdSpread,
  kCmdDrawingTools,
  kCmdAdjustForward,
  kCmdAdjustBackward,
  kCmdIndicatorManager,
  kCmdReverseAxis,
  kCmdNewsList,             // news view: back to its list
  kCmdSelectedInstrument,   // ranking, arg: STKPTR* out; 0 when no row is selected
  kCmdRowInstruments,       // quote list, arg: std::vector<STKPTR>* out; returns the grid row
  kCmdBusy,                 // chart: 1 while it must not page
  kCmdReloadData,           // chart: its data asked for again
  kCmdInfoWindow,           // chart: its information panel on or off
  kCmdColumnEditor,         // quote list: its column editor
  kCmdOverlayAxis,          // K-line chart, arg: 0 relative, 1 absolute
  kCmdValueAxis,            // K-line chart, arg: 0 values, 1 percent, 2 logarithmic
  kCmdReverseSubChart,      // K-line chart commands
  kCmdIndicatorParams,
  kCmdReferenceLine,
  kCmdSetAdjustment,        // K-line chart, arg: 0 none, 1 forward, 2 backward
  kCmdDeleteAllLines,
  kCmdSpiralCalendar,       // K-line chart, arg: 1 on, 0 off; the chart repaints
  kCmdDrawingToolsShown,    // K-line chart, arg: the frame's drawing-tool box is shown
  kCmdShowDay,              // intraday chart, arg: the PACKTIME of the trading day to show
  kCmdChartMenuState,       // K-line chart, arg: ChartMenuState* filled; 1 when filled
  kCmdGridLines,            // quote list, arg: 1 grid lines drawn, 0 none; the grid repaints
};

// What the frame's "分析" menu shows of a K-line chart as it opens.
struct ChartMenuState {
  bool stockMarket = false;      // market type 1: the ex-rights items apply
  int adjustment = 0;            // 0 none, 1 forward, 2 backward
  bool overlays = false;         // overlays shown (not a spread)
  bool overlayRelative = true;
  bool spread = false;
  int valueAxis = 0;             // 0 values, 1 percent, 2 logarithmic
  bool reversed = false;         // the chart's own axis reversal
  bool reverseSub = false;       // the program-wide sub-pane reversal
};

class ViewCommandTarget {
 public:
  virtual ~ViewCommandTarget() = default;
  // 0 when the command is unknown to the view.
  virtual int RunViewCommand(int command, LPARAM arg) = 0;
};
