// ViewStatement: what a content view shows, stated by the view itself in two
// halves: what it NAMES to the user (the instrument of its title or header
// and of its quote panel, the period, the day or days, the mode and the side
// view, the tab and the item chosen, where its cursor stands) and what its
// DATA is (whose series, of which period and day, it draws; the list its rows
// came from and the newest arrival of that list; the extent of what it
// holds). Every content view states it: TChildView derives from
// ViewStatementSource and leaves StateWhatItShows pure, so a view kind that
// does not state it does not compile. The frame and the tests find it as they
// find ViewRoads, with dynamic_cast. The tests check a view against itself
// (shell/view/tests/view_truth.h) and against what the user asked.
//
// Every field is optional: a view states what it shows and leaves out what
// it does not show (a news view names no period). A field is stated from
// what was drawn or filled, not from what the view means to draw next: the
// title's instrument is the one the title was last drawn with, the data's
// the one the series drawn came from.
#pragma once

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "foundation/files/packtime.h"
#include "marketdata/instruments/stkptr.h"

// The navigation keys a statement answers for (ViewStatement::canMove).
enum ViewMoveKey : int {
  kMoveLeft,
  kMoveRight,
  kMoveHome,
  kMoveEnd,
  kMoveUp,
  kMoveDown,
  kMovePageUp,
  kMovePageDown,
  kMoveKeys
};

// The period of a K-line series as (agent kind x 1,000,000 + its period
// value), so that a chart period code and an agent's series compare.
using StatedPeriod = long long;

struct ViewStatement {
  short kind = 0;
  // Before its first load a view names what it was made for and holds no data
  // yet: nothing of it is checked.
  bool loaded = false;
  // A move the user is still making: a paging key held down, whose data
  // loads when the key comes up. Named and data may differ only meanwhile;
  // once no key is held it must be false.
  bool moving = false;

  // What the view names.
  std::optional<STKPTR> title;    // the instrument its title, header or caption was drawn with
  std::optional<STKPTR> panel;    // the instrument its quote panel shows, while the panel is shown
  std::optional<STKPTR> actsOn;   // the instrument its commands act on (the view's own: K, F10, Enter)
  std::optional<StatedPeriod> period;  // the period its title names
  std::optional<PACKTIME> day;    // the trading day it shows (its newest, with several days)
  std::optional<int> days;        // how many trading days it shows side by side
  std::optional<int> mode;        // intraday chart: 0 minute trend, 1 ticks
  std::optional<int> side;        // the side view over the chart: 0 none, 1 tick report, 2 price-volume distribution
  std::optional<int> tab;         // the tab, section, category or type its controls show chosen
  std::optional<STKPTR> selected; // the instrument of the row shown selected
  std::optional<std::string> item;  // the item open or selected (a news id, a note file), "" none

  // What its data is.
  std::optional<STKPTR> dataInstrument;  // whose series, rows or text it draws
  std::optional<StatedPeriod> dataPeriod;
  std::optional<PACKTIME> dataDay;       // the day of the series drawn (its newest)
  std::optional<int> dataDays;
  std::optional<STKPTR> sideInstrument;  // the side view's data, while one is shown
  std::optional<PACKTIME> sideDay;
  std::optional<int> dataTab;            // the tab, section or category its rows or text came from
  // A list: the arrival its rows were filled from, and the newest arrival its
  // source holds now, each as text ("" an empty source). Equal when the rows
  // are up to date, shown or hidden.
  std::optional<std::string> filledFrom;
  std::optional<std::string> sourceNewest;

  // The cursor over the data: a slot, a minute, a tick or a row, and the
  // extent of the data it moves over, [first, last] (last < first: no data).
  struct Cursor {
    bool shown = false;
    int at = -1;
    int first = 0;
    int last = -1;
    std::string what = "cursor";  // "bar slot", "minute", "tick", "row"
  } cursor;

  // What the navigation keys move (cursor, window, zoom, days, instrument,
  // row, page), compared before and after a key; and whether each key,
  // pressed alone, can move it now, by the view's own rules over the extent
  // it holds.
  std::vector<long long> position;
  std::array<bool, kMoveKeys> canMove{};
  // Where a key moves the cursor by a fixed step by the view's rules (the
  // K-line's Left and Right: one bar slot), that step; 0 where it states none.
  std::array<int, kMoveKeys> cursorStep{};
};

class ViewStatementSource {
 public:
  virtual ~ViewStatementSource() = default;
  virtual ViewStatement StateWhatItShows() const = 0;
};

// An agent series kind and period value as a StatedPeriod.
inline StatedPeriod StatePeriod(int agentKind, unsigned long period) {
  return static_cast<StatedPeriod>(agentKind) * 1000000 + static_cast<StatedPeriod>(period);
}

// A list as statements compare it: its number of entries and a digest of
// their ids in the order given (sort them first where the order is the
// list's own business).
inline std::string StateList(const std::vector<unsigned long long>& ids) {
  unsigned long long h = 1469598103934665603ULL;
  for (unsigned long long id : ids)
    for (int b = 0; b < 8; ++b) {
      h ^= (id >> (8 * b)) & 0xFF;
      h *= 1099511628211ULL;
    }
  char text[48];
  std::snprintf(text, sizeof text, "%zu entries #%016llx", ids.size(), h);
  return text;
}
