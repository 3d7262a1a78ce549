// Bringing a view of some kind up for a record: the found view is told to
// show it and activated, else the active view is replaced by a new one.
#pragma once

#include "shell/commands/context.h"

struct BringUpNotice {
  bool send = false;  // notify the found view with code 1
  int a = 0;
  bool withRecord = false;  // b = the record
  bool activate = true;     // a found view becomes the active one
};

// The view shown, found or new; null when the page has no view to replace.
// `found` tells which way it went.
CommandView* BringUp(CommandContext& context, int kind, bool any, const ViewRecord& record,
                     const BringUpNotice& notice, bool* found = nullptr);
// After an intraday chart came up: makes its mode agree with the tick-first
// option (a new chart is only ever switched back to the minute trend).
void ApplyTickFirst(CommandContext& context, CommandView* chart, bool found);
// Shows the record in the page's linked views; then the linked intraday
// chart becomes active (and maximised when another view is), or the active
// view is replaced by a new one; either agrees with the tick-first option.
void ShowInIntradayChart(CommandContext& context, const ViewRecord& record);
// The record to show the active view's instrument in a view of `kind`,
// with the navigation list the active view passes on. False when there is
// no active view or the defaults of the kind cannot be had.
bool RecordForActiveInstrument(CommandView& active, int kind, bool fromHistory, ViewRecord& record);
// The navigation list a view passes on: a chart's or F10 view's own, a
// quote list's rows; none from other kinds.
void PassNavigation(CommandView& from, ViewRecord& record);
// A quote list's rows as a new navigation list, position the selected row.
void TakeRowNavigation(CommandView& list, ViewRecord& record);
