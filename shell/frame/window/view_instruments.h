// The instruments of a page's views across a change of a market's name
// table: a view names its instrument by its place in the table, so the
// codes are noted before the new table replaces the old one, and each view
// is moved to its instrument's new place afterwards.
#pragma once

class TMultiViewMain;

// Notes the code of every view's instrument of `market` (the table in use).
void NoteViewInstruments(TMultiViewMain* page, int market);
// Moves each noted view to its instrument's place in the new table, when that
// place changed, and each chart's other instruments alike; every chart then
// follows (see ViewRoads::FollowNameTable). A view whose instrument the new
// table no longer lists keeps its place. The notes are used once.
void FollowViewInstruments(TMultiViewMain* page, int market);
