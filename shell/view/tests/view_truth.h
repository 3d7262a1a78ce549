// ViewTruth: where a view disagrees with itself, by its own statement
// (shell/view/statement.h): the title or the quote panel against the series
// drawn; the period, the day, the days and the tab named against those of the
// data; a side view's day against the day shown; the row shown selected
// against what the view's commands act on; a list's rows against the newest
// arrival of its source; a cursor outside its data's extent; a move still
// under way once no key is held. And MoveTruth: a navigation key the
// statement said could move something that moved nothing.
//
// For the tests of every library (header only): the frame's random hand
// checks every shown view with it after each settled step, and the unit test
// beside it pins each rule to a table of statements.
#pragma once

#include <cstdio>
#include <string>

#include "marketdata/instruments/instrument_lookup.h"
#include "shell/view/statement.h"

namespace kxtest {

inline std::string InstrumentText(const STKPTR& instrument) {
  char text[64];
  if (instrument.index == STKPTR::kNoIndex) return "no instrument";
  const STKNAME* name = GetInstrument(instrument);
  std::snprintf(text, sizeof text, "%s (market %u, index %u)", name ? name->code : "?",
                static_cast<unsigned>(instrument.market), static_cast<unsigned>(instrument.index));
  return text;
}

inline std::string DayText(PACKTIME day) {
  char text[24];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", PackYear(day), PackMonth(day), PackDay(day));
  return text;
}

inline std::string PeriodText(StatedPeriod period) {
  return "kind " + std::to_string(period / 1000000) + " period " + std::to_string(period % 1000000);
}

inline const char* MoveKeyName(ViewMoveKey key) {
  static const char* const names[kMoveKeys] = {"Left", "Right", "Home", "End", "Up", "Down", "PageUp", "PageDown"};
  return key >= 0 && key < kMoveKeys ? names[key] : "?";
}

// Empty when the view agrees with itself; else each disagreement, "; "
// between them. `atRest`: no key or button is held (a move under way may
// then have named what its data does not hold yet).
inline std::string ViewTruth(const ViewStatement& s, bool atRest) {
  if (!s.loaded) return {};
  std::string wrong;
  const auto add = [&](const std::string& text) { wrong += (wrong.empty() ? "" : "; ") + text; };
  if (s.moving && atRest) add("a move is still under way with no key held (its data waits for a key-up that came elsewhere)");
  // A key held may be moving what the view names before its data follows
  // (the intraday chart's paging states no move of its own).
  const bool settled = !s.moving && atRest;
  const auto instruments = [&](const char* named, const std::optional<STKPTR>& a, const char* data,
                               const std::optional<STKPTR>& b) {
    if (a && b && !(*a == *b)) add(std::string(named) + " names " + InstrumentText(*a) + ", " + data + " is of " + InstrumentText(*b));
  };
  if (settled) {
    instruments("the title", s.title, "the data drawn", s.dataInstrument);
    instruments("the quote panel", s.panel, "the data drawn", s.dataInstrument);
    instruments("the title", s.title, "the quote panel", s.panel);
    instruments("the title", s.title, "what its commands act on", s.actsOn);
    instruments("the side view's caption", s.side && *s.side ? s.title : std::nullopt, "the side view's data",
                s.sideInstrument);
    if (s.period && s.dataPeriod && *s.period != *s.dataPeriod)
      add("the title names " + PeriodText(*s.period) + ", the bars are of " + PeriodText(*s.dataPeriod));
    if (s.day && s.dataDay && CompareDate(*s.day, *s.dataDay) != 0)
      add("it names the day " + DayText(*s.day) + ", its data is of " + DayText(*s.dataDay));
    if (s.days && s.dataDays && *s.days != *s.dataDays)
      add("it names " + std::to_string(*s.days) + " days, its data holds " + std::to_string(*s.dataDays));
    if (s.side && *s.side && s.sideDay && s.day && CompareDate(*s.sideDay, *s.day) != 0)
      add("its side view shows " + DayText(*s.sideDay) + " over the day " + DayText(*s.day));
    if (s.tab && s.dataTab && *s.tab != *s.dataTab)
      add("its controls show " + std::to_string(*s.tab) + " chosen, its rows came from " + std::to_string(*s.dataTab));
    instruments("the row shown selected", s.selected, "its commands act on", s.actsOn);
  }
  if (s.filledFrom && s.sourceNewest && *s.filledFrom != *s.sourceNewest)
    add("its rows were filled from [" + *s.filledFrom + "], its source holds [" + *s.sourceNewest + "]");
  const ViewStatement::Cursor& c = s.cursor;
  if (settled && c.shown && (c.at < c.first || c.at > c.last))
    add("its " + c.what + " stands at " + std::to_string(c.at) + ", outside its data " +
        (c.last < c.first ? std::string("(none)") : "[" + std::to_string(c.first) + ", " + std::to_string(c.last) + "]"));
  return wrong;
}

// Empty unless the statement before the key said `key` could move the view
// and the statement after it stands where the one before did, or said the
// key moves the cursor by a fixed step and it moved by another.
inline std::string MoveTruth(const ViewStatement& before, const ViewStatement& after, ViewMoveKey key) {
  if (!before.loaded || !before.canMove[key]) return {};
  if (before.position == after.position) {
    std::string where;
    for (long long v : before.position) where += (where.empty() ? "" : " ") + std::to_string(v);
    return std::string(MoveKeyName(key)) + " could move the " + before.cursor.what + " or the view and moved nothing (it stays at [" +
           where + "])";
  }
  const int step = before.cursorStep[key];
  if (step && before.cursor.shown && after.cursor.shown && after.cursor.at - before.cursor.at != step)
    return std::string(MoveKeyName(key)) + " moved the " + before.cursor.what + " from " + std::to_string(before.cursor.at) +
           " to " + std::to_string(after.cursor.at) + ", not by " + std::to_string(step);
  return {};
}

}  // namespace kxtest
